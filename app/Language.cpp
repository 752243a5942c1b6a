#include "Language.h"

#include <QCoreApplication>
#include <QTranslator>

namespace talvex::app {

bool InstallQtTexts() {
    static QTranslator qtTexts;  // installed for the application's life
    if (!qtTexts.isEmpty()) return true;
    if (!qtTexts.load(QStringLiteral(":/translations/qtbase_zh_CN.qm"))) return false;
    return QCoreApplication::installTranslator(&qtTexts);
}

}  // namespace talvex::app
