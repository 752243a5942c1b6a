// POSIX side of WriteSignals.h.

#include <signal.h>

#include "../WriteSignals.h"

namespace talvex::process {

// Ignores SIGPIPE and SIGXFSZ so that such writes fail with EPIPE or EFBIG, and only queries
// SIGHUP's handling.
void LetWritesFail() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

bool HangUpIgnored() {
    struct sigaction current {};
    return sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace talvex::process
