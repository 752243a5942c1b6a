// Setting the platform before QApplication starts, where nothing else chose one.

#include "QtPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace talvex::views {

void UsePlatformUnlessChosen(const char* platform) {
    if (platform != nullptr && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray(platform));
    }
}

void UseQtEventLoop() {
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
}

}  // namespace talvex::views
