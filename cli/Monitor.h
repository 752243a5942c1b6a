#pragma once
// monitor: starts a test as the window does (ConfigSystem 1, ControlRf 2, 100 ms, RunTest 1),
// writes one row per report that ReadReports delivers, and stops the test as the window does
// (RunTest 0, ConfigSystem 0, ControlRf 2) once the duration or count is reached, a stop is
// requested (Ctrl-C, SIGTERM, SIGHUP), the output is closed, or the device has gone.
//
// Polls start 50 ms after the previous one ended, as the window's do, except after a full poll
// (ten reports), which is followed at once, so that monitor keeps up with whatever the line
// carries; a stop request or the duration's end cuts the pause short.
//
// --count N writes exactly N rows. Rows are flushed after every poll. After a stop request, reports
// still queued are polled once more (while polls come back full, for at most 100 ms) before the
// stop sequence, which discards the queue. A device is taken as gone when reads fail at the end of
// two polls in a row; monitor then names it on standard error and ends with status 1, having
// written every report it got. With --reconnect it instead closes the dead handle, says so on
// standard error, and tries once a second (asleep in between) to open the same port name and send
// the start sequence; once that succeeds it says so and goes on appending rows. A stop request or
// the duration ends the waiting; the stop sequence then goes out only if the port is open. A port
// absent at the start is waited for alike with --reconnect. Those event lines carry the host's
// time, as the rows do.
//
// Only rows written whole count: a write that fails (full disk, file size limit) leaves the file
// ending with its last whole row (ReportLogWriter), ends the run with the reason and status 1.
//
// A start command whose answer carries a status other than 0x00 is named on standard error
// with that status; the stop sequence follows and the status is
// kExitRefused. Every run that started ends with one summary line on standard error (rows
// written, gaps and reports missing by inventoryCount, restarts of the reader's count,
// reconnects and the time without data, elapsed time), unless --quiet.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Reader.h"
#include "Reconnect.h"
#include "ReportLog.h"

namespace talvex::cli {

using reportlog::RowFormat;

struct MonitorOptions {
    std::optional<double> durationSeconds;  // unset: no time limit
    std::optional<uint32_t> count;          // unset: no count limit
    RowFormat format = RowFormat::Csv;
    bool reconnect = false;  // wait for a vanished device instead of ending
    bool quiet = false;      // no summary line at the end
};

inline constexpr const char* kMonitorUsage =
    "monitor [--duration SECONDS] [--count N] [--format csv|jsonl] [--reconnect] [--quiet]";
/// The arguments of monitor for help, with an example.
inline constexpr const char* kMonitorHelp =
    "  --duration SECONDS  end after this long (default: until Ctrl-C, SIGTERM or SIGHUP)\n"
    "  --count N           end after N rows, 1 to 4294967295\n"
    "  --format csv|jsonl  CSV with a header line (default), or one JSON object per line\n"
    "  --reconnect         when the device goes, wait for it (a try a second) and go on\n"
    "  --quiet             no summary line on standard error at the end\n"
    "example: talvexctl --port /dev/ttyUSB0 monitor --duration 3600 > soak.csv\n";

/// Parses monitor's own arguments; on failure nullopt and the message in *error.
std::optional<MonitorOptions> ParseMonitorOptions(const std::vector<std::string>& args,
                                                  std::string* error);

/// A line on standard error about an event of a run (the device gone, back), stamped as the
/// rows are: "talvexctl: monitor: 2026-12-22T00:10:08.123Z: TEXT".
void MonitorEvent(std::FILE* err, const std::string& text);

/// Runs the monitor on the open *port (null: absent at the start, waited for as with
/// options.reconnect); returns the exit status. With options.reconnect the
/// handle may be closed and replaced by one from reopen (null while the device is gone); the
/// caller closes what *port holds at the end.
int RunMonitor(const CReader& reader, PortHandle* port, const PortReopener& reopen,
               uint16_t address, const MonitorOptions& options, std::FILE* out, std::FILE* err);

}  // namespace talvex::cli
