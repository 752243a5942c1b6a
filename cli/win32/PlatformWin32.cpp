// Win32 side of Platform.h: console control handler, _isatty, closed pipes, sliced sleeps.

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "../Platform.h"
#include "ConsoleControl.h"

namespace talvex::cli {
namespace {

// Windows ends the process once the handler of a closing console (or of a log-off or shutdown)
// returns; holding it a while lets the stop sequence go out first (the process ends as soon as
// main returns). The log-off and shutdown events reach a console program that does not load
// user32.dll, as talvexctl does not; Windows allows a closing console 5 s.
constexpr DWORD kCloseGraceMs = 4000;

}  // namespace

BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            RequestStop();
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            RequestStop();
            Sleep(kCloseGraceMs);
            return TRUE;
        default:
            return FALSE;
    }
}

void InstallStopHandler() {
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool IsClosedPipeError(int errorNumber) {
    return errorNumber == EPIPE ||
           errorNumber == EINVAL;  // the CRT reports a closed pipe as either
}

bool OpenFailedForAbsentPort() {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

void SleepUnlessStopped(uint32_t ms) {
    constexpr uint32_t kSliceMs = 10;  // a console handler cannot wake Sleep; check in slices
    for (uint32_t slept = 0; slept < ms && !StopRequested(); slept += kSliceMs) {
        Sleep(ms - slept < kSliceMs ? ms - slept : kSliceMs);
    }
}

}  // namespace talvex::cli
