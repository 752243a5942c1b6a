// The spike filter read ahead, and the temperature read-out texts.

#include "TemperatureMath.h"

namespace talvex::views {

int16_t FilteredEntry(const int16_t* samples, int count, int k) {
    if (k <= 0 || k >= count) return samples[k];
    int16_t value = samples[0];
    for (int i = 1; i <= k; ++i) {
        const int step = samples[i] - value;
        if (step <= kSpikeLimit && step >= -kSpikeLimit) value = samples[i];
    }
    return value;
}

QString TemperatureCursorReadout(int16_t value) {
    return QString::asprintf("Point:%3d度", static_cast<int>(value));
}

QString TemperatureIdleReadout() {
    return QString::fromUtf8("Point: 00度");
}

}  // namespace talvex::views
