#pragma once
// The window's measurement loop in miniature: ReadReports every 50 ms into arrays of 100
// entries, as the main window polls, collecting what the polls decode.

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "Reader.h"
#include "Usage.h"

namespace talvex::reliability {

inline constexpr uint32_t kPollPauseMs = 50;
inline constexpr int kWindowArrayEntries = 100;

struct PollRun {
    std::vector<SnrRecord> records;
    int polls = 0;
    int fullPolls = 0;  // polls that returned the cap of ten
    double longestPollSeconds = 0;
    double cpuSeconds = 0;  // of the polling thread
    double wallSeconds = 0;
};

/// Polls for seconds of wall time (at least one poll).
inline PollRun PollFor(const CReader& reader, PortHandle port, double seconds) {
    PollRun run;
    const double cpu0 = ThreadCpuSeconds();
    const double t0 = NowSeconds();
    do {
        SnrRecord records[kWindowArrayEntries] = {};
        int16_t channel[kWindowArrayEntries] = {};
        int16_t b20[kWindowArrayEntries] = {};
        int16_t pa[kWindowArrayEntries] = {};
        const double start = NowSeconds();
        const int32_t n = reader.ReadReports(port, records, channel, b20, pa);
        const double took = NowSeconds() - start;
        if (took > run.longestPollSeconds) run.longestPollSeconds = took;
        run.records.insert(run.records.end(), records, records + n);
        ++run.polls;
        if (n == 10) ++run.fullPolls;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollPauseMs));
    } while (NowSeconds() - t0 < seconds);
    run.cpuSeconds = ThreadCpuSeconds() - cpu0;
    run.wallSeconds = NowSeconds() - t0;
    return run;
}

/// Places where inventoryCount does not follow its predecessor by one.
inline int CountGaps(const std::vector<SnrRecord>& records) {
    int gaps = 0;
    for (size_t i = 1; i < records.size(); ++i) {
        if (records[i].inventoryCount != records[i - 1].inventoryCount + 1) ++gaps;
    }
    return gaps;
}

}  // namespace talvex::reliability
