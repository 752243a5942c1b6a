#pragma once
// The window's measurement loop in miniature: a batch read every 50 ms, as the main window
// polls, collecting what the polls decode.

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "Reader.h"
#include "ReportBatch.h"
#include "Usage.h"

namespace talvex::reliability {

inline constexpr uint32_t kPollPauseMs = 50;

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
        const double start = NowSeconds();
        const report::ReportBatch poll = report::ReadBatch(reader, port);
        const double took = NowSeconds() - start;
        if (took > run.longestPollSeconds) run.longestPollSeconds = took;
        run.records.insert(run.records.end(), poll.records.begin(),
                           poll.records.begin() + poll.count);
        ++run.polls;
        if (poll.count == report::kMaxReportsPerPoll) ++run.fullPolls;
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
