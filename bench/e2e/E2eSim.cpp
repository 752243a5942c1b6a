// talvex-e2e-sim: the simulated reader for the end-to-end runs, which also says how many
// reports it sent. Prints the device path on the first line; on SIGINT or SIGTERM it stops and
// prints {"reports_sent":N,"answers_sent":M}. With --sent-log FILE it also writes one line per
// report sent: its inventoryCount and the host's UTC time (ms since the epoch, to the
// microsecond) at which the kernel took it, for the delay from the reader to a program's rows.
//
// Usage: talvex-e2e-sim --link PATH [--rate R] [--baud N] [--sent-log FILE]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "PtyServer.h"
#include "ServeUntilSignalled.h"

namespace {

constexpr size_t kInventoryCountAt = 20;  // little-endian 32 bits in a report

// inventoryCount and send time of every report, kept in memory until the end.
class SentLog {
  public:
    void Add(const std::vector<uint8_t>& report) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const double ms = std::chrono::duration<double, std::milli>(now).count();
        uint32_t count = 0;
        for (size_t i = 0; i < 4 && kInventoryCountAt + i < report.size(); ++i) {
            count |= uint32_t{report[kInventoryCountAt + i]} << (8 * i);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.emplace_back(count, ms);
    }
    bool Write(const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (f == nullptr) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [count, ms] : m_entries) std::fprintf(f, "%u,%.3f\n", count, ms);
        return std::fclose(f) == 0;
    }

  private:
    std::mutex m_mutex;
    std::vector<std::pair<uint32_t, double>> m_entries;
};

}  // namespace

int main(int argc, char** argv) {
    talvex::sim::Options options;
    std::string sentLogPath;
    SentLog sentLog;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--link") {
            options.linkPath = argv[i + 1];
        } else if (name == "--rate") {
            options.reportsPerSecond = std::atof(argv[i + 1]);
        } else if (name == "--baud") {
            options.baud = std::atoi(argv[i + 1]);
        } else if (name == "--sent-log") {
            sentLogPath = argv[i + 1];
        } else {
            std::fprintf(stderr,
                         "usage: talvex-e2e-sim --link PATH [--rate R] [--baud N] "
                         "[--sent-log FILE]\n");
            return 2;
        }
    }
    options.onNotice = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    if (!sentLogPath.empty()) {
        options.onReportSent = [&sentLog](const std::vector<uint8_t>& r) { sentLog.Add(r); };
    }
    talvex::sim::PtyServer server(options);
    if (!talvex::sim::ServeUntilSignalled(server, "talvex-e2e-sim")) return 1;
    const unsigned reports = server.ReportsSent();
    const unsigned answers = server.AnswersSent();
    server.Stop();
    if (!sentLogPath.empty() && !sentLog.Write(sentLogPath)) {
        std::fprintf(stderr, "talvex-e2e-sim: cannot write %s\n", sentLogPath.c_str());
    }
    std::printf("{\"reports_sent\":%u,\"answers_sent\":%u}\n", reports, answers);
    return 0;
}
