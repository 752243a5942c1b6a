// talvex-poll-loop: the window's measurement loop without the window, for the end-to-end
// figures. Opens the port, starts a test as the window does, polls every 50 ms for the given
// time with either the real receive path (--mode wait) or the spinning reference
// (--mode spin), stops the test and prints one JSON line: CPU seconds, wall seconds, reports
// received, gaps in inventoryCount and the sequence numbers seen.
//
// Usage: talvex-poll-loop --port PATH [--baud TEXT] [--seconds S] [--mode wait|spin]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Reader.h"
#include "ReportBatch.h"
#include "ReportLayout.h"
#include "SpinningReceive.h"

using namespace talvex;

namespace {

// Runs one timed test on the reader and reports what the receiving cost and whether reports went
// missing. main fills Options, starts the test, then alternates Poll with a pause, handing the
// counts to Tally in arrival order. Both modes share that loop and its pause, so the receive call
// inside Poll is what sets their CPU figures apart. The clocks start after the test has begun and
// are read before it is stopped, which leaves the setup and shutdown commands out.
constexpr uint16_t kAddress = 1;
constexpr int kPollPauseMs = 50;
constexpr int kStartPauseMs = 100;

struct Options {
    std::string port;
    std::string baud = "115200";
    double seconds = 10;
    bool spin = false;
};

// Arguments are taken in name and value pairs. Text that is not a number makes atof give 0, which
// the final check rejects along with a missing port.
bool Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--port") {
            o->port = value;
        } else if (name == "--baud") {
            o->baud = value;
        } else if (name == "--seconds") {
            o->seconds = std::atof(value);
        } else if (name == "--mode") {
            o->spin = std::strcmp(value, "spin") == 0;
        } else {
            return false;
        }
    }
    return !o->port.empty() && o->seconds > 0;
}

// User plus system time of the whole process, all threads included, so only the difference between
// two calls measures the loop.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// -1 marks that no report has come yet, so the first one is never a gap. Counts 5, 6, 9 give
// received 3, gaps 1, first 5, last 9: a gap is one break in the sequence, however many numbers it
// skips. A repeated or lower count is a break too.
struct Tally {
    long long received = 0;
    long long gaps = 0;
    long long first = -1;
    long long last = -1;
    void Add(int32_t inventoryCount) {
        if (last >= 0 && inventoryCount != last + 1) ++gaps;
        if (first < 0) first = inventoryCount;
        last = inventoryCount;
        ++received;
    }
};

// counts needs room for kMaxReportsPerPoll entries; only as many as the returned number are
// filled.
int32_t Poll(const CReader& reader, PortHandle port, bool spin, int32_t* counts) {
    if (spin) return e2e::SpinningReadReports(port, counts);
    const report::ReportBatch poll = report::ReadBatch(reader, port);
    for (size_t i = 0; i < static_cast<size_t>(poll.count); ++i) {
        counts[i] = poll.records[i].inventoryCount;
    }
    return poll.count;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: talvex-poll-loop --port PATH [--baud TEXT] [--seconds S] "
                     "[--mode wait|spin]\n");
        return 2;
    }
    const CReader reader;
    PortHandle port = reader.OpenPort(o.port.c_str(), o.baud.c_str());
    if (port == nullptr) {
        std::fprintf(stderr, "talvex-poll-loop: cannot open %s\n", o.port.c_str());
        return 3;
    }
    reader.ConfigSystem(port, kAddress, 1);
    reader.ControlRf(port, kAddress, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(kStartPauseMs));
    if (reader.RunTest(port, kAddress, 1) == 0) {
        std::fprintf(stderr, "talvex-poll-loop: the reader did not start a test\n");
        reader.ClosePort(port);
        return 1;
    }
    Tally tally;
    long long polls = 0;
    long long fullPolls = 0;
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::duration<double>(o.seconds);
    // The deadline is tested only between polls, so the last poll and its pause can overrun it;
    // the wall time is therefore measured, not taken from the option.
    while (std::chrono::steady_clock::now() < end) {
        int32_t counts[report::kMaxReportsPerPoll] = {};
        const int32_t n = Poll(reader, port, o.spin, counts);
        for (int32_t i = 0; i < n; ++i) tally.Add(counts[i]);
        ++polls;
        // A poll that reaches the limit may have left reports queued.
        if (n == report::kMaxReportsPerPoll) ++fullPolls;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollPauseMs));
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    reader.RunTest(port, kAddress, 0);
    reader.ConfigSystem(port, kAddress, 0);
    reader.ControlRf(port, kAddress, 2);
    reader.ClosePort(port);
    std::printf(
        "{\"mode\":\"%s\",\"cpu_s\":%.4f,\"wall_s\":%.3f,\"received\":%lld,\"gaps\":%lld,"
        "\"first\":%lld,\"last\":%lld,\"polls\":%lld,\"full_polls\":%lld}\n",
        o.spin ? "spin" : "wait", cpu, wall, tally.received, tally.gaps, tally.first, tally.last,
        polls, fullPolls);
    return 0;
}
