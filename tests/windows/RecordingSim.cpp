// talvex-recording-sim: the simulated reader for the window's end-to-end run, which also keeps
// what went over the line. Prints the device path on its first line; on SIGINT or SIGTERM it
// stops and writes into DIR:
//   requests.hex  every valid request frame it received, in order, one frame of hex per line
//   sent.csv      every report it handed whole to the client, as the window's recording writes
//                 it (same header and columns), the timestamp column "-"
//
// Usage: talvex-recording-sim --link PATH --out DIR [--rate R]

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "PtyServer.h"
#include "ReportInput.h"
#include "ReportLog.h"
#include "SequenceFrames.h"
#include "ServeUntilSignalled.h"

namespace {

bool WriteRequests(const std::string& path, const std::vector<std::vector<uint8_t>>& frames) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return false;
    for (const std::string& line : talvex::testing::HexFrames(frames)) {
        std::fprintf(out, "%s\n", line.c_str());
    }
    return std::fclose(out) == 0;
}

// The reports decoded as talvex-render reads a hex log, then written as the recording writes.
bool WriteReports(const std::string& path, const std::vector<std::vector<uint8_t>>& frames) {
    std::stringstream hex;
    for (const std::string& line : talvex::testing::HexFrames(frames)) hex << line << '\n';
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return false;
    talvex::reportlog::ReportLogWriter writer(out, talvex::reportlog::RowFormat::Csv);
    writer.WriteHeader();
    const auto outcome =
        talvex::render::ReadReportStream(hex, [&](const talvex::render::ReportBatch& b) {
            talvex::render::ReportBatch stamped = b;
            stamped.timestamp = "-";
            writer.WritePoll(stamped, stamped.count);
        });
    const bool closed = std::fclose(out) == 0;
    return closed && !writer.Failed() && outcome.errorCount == 0;
}

}  // namespace

int main(int argc, char** argv) {
    talvex::sim::Options options;
    std::string folder;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--link") {
            options.linkPath = argv[i + 1];
        } else if (name == "--out") {
            folder = argv[i + 1];
        } else if (name == "--rate") {
            options.reportsPerSecond = std::atof(argv[i + 1]);
        } else {
            folder.clear();
            break;
        }
    }
    if (folder.empty() || options.linkPath.empty()) {
        std::fprintf(stderr, "usage: talvex-recording-sim --link PATH --out DIR [--rate R]\n");
        return 2;
    }
    std::vector<std::vector<uint8_t>> reports;  // filled on the server's thread until Stop()
    options.onReportSent = [&reports](const std::vector<uint8_t>& frame) {
        reports.push_back(frame);
    };
    options.onNotice = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    talvex::sim::PtyServer server(options);
    if (!talvex::sim::ServeUntilSignalled(server, "talvex-recording-sim")) return 1;
    server.Stop();
    if (!WriteRequests(folder + "/requests.hex", server.ReceivedRequests()) ||
        !WriteReports(folder + "/sent.csv", reports)) {
        std::fprintf(stderr, "talvex-recording-sim: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
