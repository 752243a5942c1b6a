#pragma once
// The Qt platform the programs start on when none was chosen (QT_QPA_PLATFORM, -platform), and
// the event loop the window runs on.
// On Windows that is the windows platform with Qt's FreeType font engine in place of GDI: the
// GDI engine's glyphs of a face drawn without antialiasing come out with columns missing under
// Wine (the Latin letters of the Ming face: "0" unreadable), and its advances are whole pixels,
// so the views' text would differ from Linux even where legible. With FreeType the views' text
// cells are those of Linux for the same font file. Qt's offscreen platform has no fonts on
// Windows (it reads only Qt's own font folder), so programs that show nothing use the windows
// platform there as well. One implementation per platform (posix/, win32/).

namespace talvex::views {

/// For the window: the platform to use, or nullptr to leave it to Qt.
const char* WindowPlatform();

/// For programs that show nothing (talvex-render, the tests): no display needed.
const char* HeadlessPlatform();

/// Sets QT_QPA_PLATFORM to platform (unless null or QT_QPA_PLATFORM is set already); call it
/// before QApplication. A -platform option on the command line still wins.
void UsePlatformUnlessChosen(const char* platform);

/// Qt's own event loop rather than GLib's (QT_NO_GLIB, unless the environment sets it): the same
/// timers and events with less work per wake-up, and the window's poll timer wakes it up to
/// twenty times a second. Call it before QApplication.
void UseQtEventLoop();

}  // namespace talvex::views
