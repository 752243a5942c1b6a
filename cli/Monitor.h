#pragma once
// monitor: starts a test as the window does (ConfigSystem 1, ControlRf 2, 100 ms, RunTest 1),
// writes one row per report that ReadReports delivers, and stops the test as the window does
// (RunTest 0, ConfigSystem 0, ControlRf 2) once the duration or count is reached, a stop is
// requested (Ctrl-C, SIGTERM), the output is closed, or the device has gone.
//
// Polls start 50 ms after the previous one ended, as the window's do; a stop request cuts the
// pause short.
//
// --count N writes exactly N rows. Rows are flushed after every poll. After a stop request, reports
// still queued are polled once more (while polls come back full) before the stop sequence, which
// discards the queue. A device is taken as gone when reads fail at the end of two polls in a row;
// monitor then names it on standard error and ends with status 1, having written every report it
// got.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Reader.h"
#include "ReportLog.h"
#include "WatchedPort.h"

namespace talvex::cli {

using reportlog::RowFormat;

struct MonitorOptions {
    std::optional<double> durationSeconds;  // unset: no time limit
    std::optional<uint32_t> count;          // unset: no count limit
    RowFormat format = RowFormat::Csv;
};

inline constexpr const char* kMonitorUsage =
    "monitor [--duration SECONDS] [--count N] [--format csv|jsonl]";

/// Parses monitor's own arguments; on failure nullopt and the message in *error.
std::optional<MonitorOptions> ParseMonitorOptions(const std::vector<std::string>& args,
                                                  std::string* error);

/// Runs the monitor on an open port; returns the exit status.
int RunMonitor(const CReader& reader, WatchedPort& port, uint16_t address,
               const MonitorOptions& options, std::FILE* out, std::FILE* err);

}  // namespace talvex::cli
