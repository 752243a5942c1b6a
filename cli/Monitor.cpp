// The monitor loop: start sequence, polls, rows, status line, stop sequence.

#include "Monitor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "AnswerStatus.h"
#include "Arguments.h"
#include "ExitStatus.h"
#include "MonitorStats.h"
#include "Platform.h"
#include "Reconnect.h"
#include "ReportLayout.h"
#include "ReportLog.h"
#include "TestSequence.h"
#include "WatchedPort.h"

namespace talvex::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kPollPauseMs = 50;  // from the end of one poll to the next, as the window
constexpr uint32_t kStatusIntervalMs = 1000;
// After a stop, full polls go on only this long: reports queued at the stop are read at once,
// while a reader that keeps streaming would keep every poll full.
constexpr auto kMaxDrain = std::chrono::milliseconds(100);

// The steps of the start sequence in the order they go out, named as a refusal names them.
struct StartStep {
    test::StartFailure step;
    const char* request;
};
constexpr StartStep kStartSteps[] = {{test::StartFailure::ConfigSystem, "config-system 1"},
                                     {test::StartFailure::ControlRf, "control-rf 2"},
                                     {test::StartFailure::RunTest, "run-test 1"}};

enum class StartOutcome { Started, Failed, Refused };

// The window's start branch; on a failure its message (nothing is undone). A step whose answer
// carries a status other than 0x00 is named with it.
StartOutcome StartTest(const CReader& reader, PortHandle port, uint16_t address, std::FILE* err) {
    AnswerRecorder recorder(port);
    const test::StartFailure failure = test::StartTest(reader, &recorder, address);
    if (failure != test::StartFailure::None) {
        std::fprintf(err, "%s\n", test::StartFailureText(failure));
        return StartOutcome::Failed;
    }
    const auto& exchanges = recorder.Exchanges();
    for (size_t i = 0; i < exchanges.size() && i < std::size(kStartSteps); ++i) {
        const std::optional<uint8_t> status = AnswerStatus(exchanges[i], 0);
        if (!status || *status == kStatusOk) continue;
        std::fprintf(err, "%s: talvexctl: monitor: the reader refused %s (answer status 0x%02X)\n",
                     test::StartFailureText(kStartSteps[i].step), kStartSteps[i].request,
                     static_cast<unsigned>(*status));
        return StartOutcome::Refused;
    }
    return StartOutcome::Started;
}

// The one-line status on a terminal, rewritten in place.
class StatusLine {
  public:
    explicit StatusLine(std::FILE* err) : err_(err), enabled_(IsTerminal(err)) {}

    void Update(MonitorStats& stats, bool force) {
        if (!enabled_) return;
        const auto now = Clock::now();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - since_).count();
        if (!force && elapsed < kStatusIntervalMs) return;
        since_ = now;
        std::fprintf(err_, "\r%s   ", stats.StatusLine(static_cast<uint32_t>(elapsed)).c_str());
        std::fflush(err_);
        shown_ = true;
    }
    void End() {
        if (shown_) std::fputc('\n', err_);
        shown_ = false;
    }

  private:
    std::FILE* err_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point since_ = Clock::now();
};

struct Limits {
    std::optional<Clock::time_point> deadline;
    std::optional<uint64_t> count;

    bool DeadlinePassed() const { return deadline && Clock::now() >= *deadline; }
    /// atMost, or less when the deadline comes sooner.
    uint32_t MsUntilDeadline(uint32_t atMost) const {
        if (!deadline) return atMost;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        return left <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(left, atMost));
    }
    bool CountReached(const MonitorStats& stats) const { return RowsLeft(stats) == 0; }
    uint64_t RowsLeft(const MonitorStats& stats) const {
        if (!count) return UINT64_MAX;
        return stats.Total() >= *count ? 0 : *count - stats.Total();
    }
};

Limits LimitsFrom(const MonitorOptions& options) {
    Limits limits;
    if (options.durationSeconds) {
        const std::chrono::duration<double> duration(*options.durationSeconds);
        limits.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(duration);
    }
    if (options.count) limits.count = *options.count;
    return limits;
}

}  // namespace

std::optional<MonitorOptions> ParseMonitorOptions(const std::vector<std::string>& args,
                                                  std::string* error) {
    MonitorOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--reconnect" || name == "--quiet") {
            (name == "--reconnect" ? options.reconnect : options.quiet) = true;
            continue;
        }
        if (name != "--duration" && name != "--count" && name != "--format") {
            *error = "unknown argument '" + name + "'";
            return std::nullopt;
        }
        if (i + 1 == args.size()) {
            *error = name + ": missing its value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (name == "--duration") {
            char* end = nullptr;
            const double seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 ||
                seconds > 1e9) {
                *error = "--duration: '" + value + "' is not a positive number of seconds";
                return std::nullopt;
            }
            options.durationSeconds = seconds;
        } else if (name == "--count") {
            const auto n = ParseNumber(value, {1, UINT32_MAX});
            if (!n) {
                *error = "--count: '" + value + "' is not " + DescribeNumber({1, UINT32_MAX});
                return std::nullopt;
            }
            options.count = static_cast<uint32_t>(*n);
        } else if (value == "csv" || value == "jsonl") {
            options.format = value == "csv" ? RowFormat::Csv : RowFormat::JsonLines;
        } else {
            *error = "--format: '" + value + "' is not csv or jsonl";
            return std::nullopt;
        }
    }
    return options;
}

namespace {

// One poll: reads the queued reports and writes them as rows, no more than the count allows.
int32_t PollAndWrite(const CReader& reader, WatchedPort& port, const Limits& limits,
                     reportlog::ReportLogWriter& writer, MonitorStats& stats) {
    SnrRecord records[report::kMaxReportsPerPoll] = {};
    int16_t channel[report::kMaxReportsPerPoll] = {};
    int16_t b20Temp[report::kMaxReportsPerPoll] = {};
    int16_t paTemp[report::kMaxReportsPerPoll] = {};
    const int32_t n = reader.ReadReports(&port, records, channel, b20Temp, paTemp);
    const std::string timestamp = reportlog::FormatTimestamp(std::chrono::system_clock::now());
    const int32_t kept = static_cast<int32_t>(std::min<uint64_t>(n, limits.RowsLeft(stats)));
    writer.WritePoll(timestamp, kept, records, channel, b20Temp, paTemp);
    // Only rows that reached the output count: a failed write may have taken part of a poll.
    for (size_t i = 0; i < writer.LastPollRows(); ++i) stats.Add(records[i]);
    return n;
}

// The exit status, with the reason on standard error when the run did not end as asked.
int Outcome(bool gone, const reportlog::ReportLogWriter& writer, const MonitorStats& stats,
            std::FILE* err) {
    if (gone) {
        std::fprintf(err,
                     "talvexctl: monitor: reads from the port fail, the device has gone; "
                     "%llu reports written\n",
                     static_cast<unsigned long long>(stats.Total()));
        return kExitRejected;
    }
    if (writer.Failed() && !IsClosedPipeError(writer.ErrorNumber())) {
        std::fprintf(err, "talvexctl: monitor: writing the rows failed: %s\n",
                     std::strerror(writer.ErrorNumber()));
        return kExitRejected;
    }
    return kExitAccepted;  // a closed pipe is a reader of the rows that has had enough
}

}  // namespace

int RunMonitor(const CReader& reader, PortHandle* port, const PortReopener& reopen,
               uint16_t address, const MonitorOptions& options, std::FILE* out, std::FILE* err) {
    InstallStopHandler();
    const Clock::time_point began = Clock::now();
    const StartOutcome start = StartTest(reader, *port, address, err);
    if (start == StartOutcome::Failed) return kExitRejected;
    if (start == StartOutcome::Refused) {
        test::StopTest(reader, *port, address);
        return kExitRefused;
    }

    const Limits limits = LimitsFrom(options);
    reportlog::ReportLogWriter writer(out, options.format);
    const bool headerWritten = writer.WriteHeader();
    MonitorStats stats;
    StatusLine status(err);
    DeviceGoneWatch goneWatch;
    std::optional<WatchedPort> watched(std::in_place, *port);
    std::optional<Clock::time_point> stoppedAt;
    bool gone = false;
    while (headerWritten) {
        if (!watched) {  // waiting for the device to come back
            if (StopRequested() || limits.DeadlinePassed()) break;
            SleepUnlessStopped(limits.MsUntilDeadline(kReconnectIntervalMs));
            if (StopRequested() || limits.DeadlinePassed()) break;
            *port = ReopenAndStart(reader, reopen, address);
            if (*port == nullptr) continue;
            watched.emplace(*port);
            std::fprintf(err, "talvexctl: monitor: the device is back, the test runs again\n");
            continue;
        }
        const int32_t n = PollAndWrite(reader, *watched, limits, writer, stats);
        status.Update(stats, false);
        gone = goneWatch.AfterPoll(watched->ReadsFailing());
        if (gone && options.reconnect) {
            status.End();
            std::fprintf(err,
                         "talvexctl: monitor: reads from the port fail, the device has gone; "
                         "waiting for it to come back\n");
            watched.reset();
            reader.ClosePort(*port);
            *port = nullptr;
            goneWatch.Reset();
            gone = false;
            continue;
        }
        if (gone || writer.Failed() || limits.CountReached(stats)) break;
        const bool full = n >= report::kMaxReportsPerPoll;
        if (stoppedAt && (!full || Clock::now() - *stoppedAt >= kMaxDrain)) break;
        // A full poll is followed at once: more may be queued, and the line can bring more
        // than ten reports per pause.
        if (!stoppedAt && !full) SleepUnlessStopped(limits.MsUntilDeadline(kPollPauseMs));
        if (!stoppedAt && (StopRequested() || limits.DeadlinePassed())) stoppedAt = Clock::now();
    }
    status.Update(stats, true);
    status.End();
    if (watched) test::StopTest(reader, &*watched, address);
    const int outcome = Outcome(gone, writer, stats, err);
    if (!options.quiet) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
        std::fprintf(err, "talvexctl: monitor: %s\n", stats.Summary(elapsed).c_str());
    }
    return outcome;
}

}  // namespace talvex::cli
