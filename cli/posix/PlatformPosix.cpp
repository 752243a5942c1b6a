// POSIX side of Platform.h: signal handlers, isatty, EPIPE, nanosleep.

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "../Platform.h"
#include "WriteSignals.h"

namespace talvex::cli {
namespace {

void OnStopSignal(int) {
    RequestStop();
}

}  // namespace

void InstallStopHandler() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a pause in progress ends at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal closed: end as on SIGTERM; unless started under nohup (ignored: stays so).
    if (!process::HangUpIgnored()) sigaction(SIGHUP, &action, nullptr);
}

bool IsClosedPipeError(int errorNumber) {
    return errorNumber == EPIPE;
}

bool OpenFailedForAbsentPort() {
    return errno == ENOENT || errno == ENODEV || errno == ENXIO;
}

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

void SleepUnlessStopped(uint32_t ms) {
    if (StopRequested()) return;
    timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);  // a stop signal interrupts it (EINTR): that is the point
}

}  // namespace talvex::cli
