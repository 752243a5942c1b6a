#pragma once
// CTalvexSnrApp: the application object. InitInstance runs the main window modally and returns
// false, so the program ends when the window closes. Its name is the executable's file name
// without extension, the caption of every message box that gives none.

#include <QString>

#include "TalvexVersion.h"

class QWidget;

namespace talvex::app {

/// What the command line asked for (see CommandLine.h).
struct StartOptions {
    QString port;            // --port NAME: added to the port list and selected
    bool demo = false;       // --demo: a simulated reader on a pseudo-terminal, selected
                             // (builds with the simulator only, see HasDemo)
    QString logFile;         // --log FILE: recording into FILE (replaced) from the start
    bool reconnect = false;  // --reconnect: "断线自动重连" checked from the start
    bool english = false;    // --lang en: the window's texts in English (--lang zh: as designed)
};

class CTalvexSnrApp {
  public:
    CTalvexSnrApp() = default;
    virtual ~CTalvexSnrApp() = default;

    /// Runs the main window; returns false when it has closed (and true never).
    virtual bool InitInstance();

    StartOptions m_options;
    QWidget* m_pMainWnd = nullptr;
    /// The program's exit status: 0, or 1 when the demo's simulated reader could not start.
    int m_exitCode = 0;
};

/// The one application object.
extern CTalvexSnrApp theApp;

/// Whether this build can run --demo (the simulated reader needs pseudo-terminals).
bool HasDemo();

/// The application's version (project() in the top-level CMakeLists.txt), also in the Windows
/// version resource.
inline constexpr char kAppVersion[] = TALVEX_VERSION_TEXT;

}  // namespace talvex::app
