#pragma once
// The window's language. Its own texts are Chinese; Qt's (the standard buttons of message
// boxes, the file dialogs) follow it from Qt's Chinese translation, built into the program, so
// that every box and dialog speaks the window's language whatever the locale.

namespace talvex::app {

/// Loads Qt's Chinese texts into the running application; false when they cannot be loaded.
bool InstallQtTexts();

}  // namespace talvex::app
