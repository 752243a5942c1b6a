// talvex-sim: the simulated reader as a program. The device path goes to stdout first; notices
// go to stderr. SIGINT and SIGTERM stop it and remove the link.

#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "PtyServer.h"
#include "ServeUntilSignalled.h"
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
    Options options = line.options;
    options.onNotice = [](const std::string& text) {
        std::fprintf(stderr, "talvex-sim: %s\n", text.c_str());
    };
    PtyServer server(options);
    if (!ServeUntilSignalled(server, "talvex-sim")) return 1;
    server.Stop();
    return 0;
}
