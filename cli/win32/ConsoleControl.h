#pragma once
// talvexctl's console control handler, which InstallStopHandler registers.

#include <windows.h>

namespace talvex::cli {

/// Ctrl-C and Ctrl-Break request a stop. A closing console, a log-off or a shutdown request one
/// too and hold the process a while, for the stop sequence to go out before Windows ends it.
/// FALSE for other events.
BOOL WINAPI OnConsoleControl(DWORD event);

}  // namespace talvex::cli
