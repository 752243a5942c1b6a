#pragma once
// The window's language. Its texts are Chinese as designed (WindowTexts.h, the dialog
// templates, the graph views); English is offered by --lang en and the menu's "English" entry.
// Qt's own texts (the standard buttons of message boxes, the file dialogs) follow: Qt's Chinese
// translation is built into the program, so that every box and dialog speaks the window's
// language whatever the locale.

#include <QString>

namespace talvex::app {

enum class Language { Chinese, English };

/// The context of every text of the window in the translation catalogue.
inline constexpr char kTextContext[] = "TalvexSnr";

/// Switches the running application's texts (widgets get a LanguageChange event); false when
/// a translation cannot be loaded.
bool SetLanguage(Language language);
Language CurrentLanguage();

/// Loads Qt's Chinese texts: SetLanguage(Language::Chinese).
bool InstallQtTexts();

/// A text marked with QT_TRANSLATE_NOOP("TalvexSnr", ...) in the language chosen.
QString Tr(const char* source);

}  // namespace talvex::app
