// Temperature read-out texts.

#include "TemperatureMath.h"

namespace talvex::views {

QString TemperatureCursorReadout(int16_t value) {
    return QString::asprintf("Point:%3d度", static_cast<int>(value));
}

QString TemperatureIdleReadout() {
    return QString::fromUtf8("Point: 00度");
}

}  // namespace talvex::views
