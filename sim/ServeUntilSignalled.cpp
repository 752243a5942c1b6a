/*
 * Blocks the stop signals, starts the server, whose thread inherits that mask, and waits for one
 * of them; the caller's thread still has both blocked after the return.
 */
#include "ServeUntilSignalled.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>

namespace talvex::sim {

bool ServeUntilSignalled(PtyServer& server, const std::string& program) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (!server.Start()) {
        std::fprintf(stderr, "%s: cannot open a pseudo-terminal\n", program.c_str());
        return false;
    }
    std::printf("%s\n", server.DevicePath().c_str());
    // Stdout to a pipe is fully buffered, so a program waiting for the path would not see it
    // without this.
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    return true;
}

}  // namespace talvex::sim
