// POSIX and Win32 implementations of the services in Platform.h.

#include "Platform.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <time.h>
#include <unistd.h>
#endif

namespace talvex::cli {
namespace {

std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a handler");

}  // namespace

bool StopRequested() {
    return g_stopRequested.load();
}

#ifdef _WIN32

namespace {

BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            g_stopRequested.store(true);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void InstallStopHandler() {
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void PrepareConsole() {
    SetConsoleOutputCP(CP_UTF8);
}

void IgnoreBrokenPipe() {}

bool LastWriteHitClosedPipe() {
    return errno == EPIPE || errno == EINVAL;  // the CRT reports a closed pipe as either
}

bool IsTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

std::string LastSystemError() {
    const DWORD code = GetLastError();
    char text[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, text, sizeof text, nullptr);
    std::string message(text, n);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    if (message.empty()) message = "system error " + std::to_string(code);
    return message;
}

std::string PortOpenError() {
    const bool busy = GetLastError() == ERROR_ACCESS_DENIED;  // what a port held elsewhere gives
    std::string reason = LastSystemError();
    if (busy) reason += " (is another program using the port?)";
    return reason;
}

void SleepUnlessStopped(uint32_t ms) {
    constexpr uint32_t kSliceMs = 10;  // a console handler cannot wake Sleep; check in slices
    for (uint32_t slept = 0; slept < ms && !StopRequested(); slept += kSliceMs) {
        Sleep(ms - slept < kSliceMs ? ms - slept : kSliceMs);
    }
}

#else

namespace {

void OnStopSignal(int) {
    g_stopRequested.store(true);
}

}  // namespace

void InstallStopHandler() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a pause in progress ends at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void PrepareConsole() {}

void IgnoreBrokenPipe() {
    signal(SIGPIPE, SIG_IGN);
}

bool LastWriteHitClosedPipe() {
    return errno == EPIPE;
}

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

std::string LastSystemError() {
    return std::strerror(errno);
}

std::string PortOpenError() {
    // The exclusive lock of an open port fails with EWOULDBLOCK, the kernel's own with EBUSY.
    const bool busy = errno == EWOULDBLOCK || errno == EAGAIN || errno == EBUSY;
    std::string reason = LastSystemError();
    if (busy) reason += " (is another program using the port?)";
    return reason;
}

void SleepUnlessStopped(uint32_t ms) {
    if (StopRequested()) return;
    timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);  // a stop signal interrupts it (EINTR): that is the point
}

#endif

}  // namespace talvex::cli
