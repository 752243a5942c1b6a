#include "Language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

namespace talvex::app {
namespace {

struct Translators {
    QTranslator qtChinese;   // Qt's own texts in Chinese
    QTranslator appEnglish;  // the window's texts in English
    Language language = Language::Chinese;
    bool installed = false;
};

Translators& Installed() {
    static Translators translators;  // installed for the application's life
    return translators;
}

bool Load(QTranslator& translator, const char* resource) {
    return !translator.isEmpty() || translator.load(QString::fromLatin1(resource));
}

}  // namespace

bool SetLanguage(Language language) {
    Translators& t = Installed();
    if (t.installed && t.language == language) return true;
    QTranslator& wanted = language == Language::English ? t.appEnglish : t.qtChinese;
    QTranslator& other = language == Language::English ? t.qtChinese : t.appEnglish;
    if (!Load(wanted, language == Language::English ? ":/translations/TalvexSnr_en.qm"
                                                    : ":/translations/qtbase_zh_CN.qm")) {
        return false;
    }
    QCoreApplication::removeTranslator(&other);
    if (!QCoreApplication::installTranslator(&wanted)) return false;
    t.language = language;
    t.installed = true;
    // The widgets' LanguageChange events are posted: delivered now, the switch is done on return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return true;
}

Language CurrentLanguage() {
    return Installed().language;
}

bool InstallQtTexts() {
    return SetLanguage(Language::Chinese);
}

QString Tr(const char* source) {
    return QCoreApplication::translate(kTextContext, source);
}

}  // namespace talvex::app
