// talvex-e2e-sim: the simulated reader for the end-to-end runs, which also says how many
// reports it sent. Prints the device path on the first line; on SIGINT or SIGTERM it stops and
// prints {"reports_sent":N,"answers_sent":M}.
//
// Usage: talvex-e2e-sim --link PATH [--rate R] [--baud N]

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PtyServer.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    talvex::sim::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--link") {
            options.linkPath = argv[i + 1];
        } else if (name == "--rate") {
            options.reportsPerSecond = std::atof(argv[i + 1]);
        } else if (name == "--baud") {
            options.baud = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: talvex-e2e-sim --link PATH [--rate R] [--baud N]\n");
            return 2;
        }
    }
    options.onNotice = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    talvex::sim::PtyServer server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "talvex-e2e-sim: no pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", server.DevicePath().c_str());
    std::fflush(stdout);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    while (!stopRequested) pause();
    const unsigned reports = server.ReportsSent();
    const unsigned answers = server.AnswersSent();
    server.Stop();
    std::printf("{\"reports_sent\":%u,\"answers_sent\":%u}\n", reports, answers);
    return 0;
}
