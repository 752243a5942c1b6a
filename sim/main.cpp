// talvex-sim: the simulated reader as a program. The device path goes to stdout first; notices
// go to stderr. SIGINT and SIGTERM stop it and remove the link.

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "PtyServer.h"
#include "TalvexVersion.h"

int main(int argc, char** argv) {
    using namespace talvex::sim;
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "talvex-sim: %s\n%s", line.error.c_str(), UsageText().c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("talvex-sim %s\n", TALVEX_VERSION_TEXT);
        return 0;
    }
    // The signals are taken by sigwait below; blocked here, before the server thread exists.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Options options = line.options;
    options.onNotice = [](const std::string& text) {
        std::fprintf(stderr, "talvex-sim: %s\n", text.c_str());
    };
    PtyServer server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "talvex-sim: cannot open a pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", server.DevicePath().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
