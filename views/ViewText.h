#pragma once
// The views' texts (scale, read-outs) are the window's: marked with
// QT_TRANSLATE_NOOP("TalvexSnr", ...) for its translation catalogue and shown through ViewText,
// in the language the window chose (as written where no translation is installed).

#include <QCoreApplication>
#include <QString>

namespace talvex::views {

inline QString ViewText(const char* source) {
    return QCoreApplication::translate("TalvexSnr", source);
}

}  // namespace talvex::views
