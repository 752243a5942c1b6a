// The monitor loop: start sequence, polls, rows, status line, stop sequence.

#include "Monitor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "Arguments.h"
#include "ExitStatus.h"
#include "MonitorStats.h"
#include "Platform.h"
#include "ReportRow.h"

namespace talvex::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kConfigBeforeTest = 1;
constexpr int32_t kConfigAfterTest = 0;
constexpr int32_t kRfReset = 2;
constexpr int32_t kTestStart = 1;
constexpr int32_t kTestStop = 0;
constexpr uint32_t kStartPauseMs = 100;
constexpr uint32_t kPollPauseMs = 50;  // from the end of one poll to the next, as the window
constexpr uint32_t kStatusIntervalMs = 1000;
constexpr int kFailingPollsForGone = 2;
constexpr int kMaxDrainPolls = 20;
constexpr int kReportsPerPoll = 10;

// The window's start branch; on a failure its message and false (nothing is undone).
bool StartTest(const CReader& reader, PortHandle port, uint16_t address, std::FILE* err) {
    const char* failure = nullptr;
    if (reader.ConfigSystem(port, address, kConfigBeforeTest) <= 0) {
        failure = "配置系统失败";
    } else if (reader.ControlRf(port, address, kRfReset) <= 0) {
        failure = "射频复位失败";
    } else {
        port->SleepMs(kStartPauseMs);
        if (reader.RunTest(port, address, kTestStart) <= 0) failure = "开始测试失败";
    }
    if (failure == nullptr) return true;
    std::fprintf(err, "%s\n", failure);
    return false;
}

// The window's stop branch; results are not examined.
void StopTest(const CReader& reader, PortHandle port, uint16_t address) {
    reader.RunTest(port, address, kTestStop);
    reader.ConfigSystem(port, address, kConfigAfterTest);
    reader.ControlRf(port, address, kRfReset);
}

// Writes rows and flushes them; remembers the first failure.
class RowWriter {
  public:
    RowWriter(std::FILE* out, RowFormat format) : out_(out), format_(format) {}

    void Header() {
        if (format_ == RowFormat::Csv) Write(std::string(kCsvHeader) + "\n");
    }
    void Row(const ReportSample& sample, std::string* batch) const {
        *batch += format_ == RowFormat::Csv ? FormatCsvRow(sample) : FormatJsonRow(sample);
        *batch += '\n';
    }
    void Write(const std::string& text) {
        if (failed_) return;
        if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() ||
            std::fflush(out_) != 0) {
            failed_ = true;
            closedPipe_ = LastWriteHitClosedPipe();
            error_ = LastSystemError();
        }
    }
    bool Failed() const { return failed_; }
    bool ClosedPipe() const { return closedPipe_; }
    const std::string& Error() const { return error_; }

  private:
    std::FILE* out_;
    RowFormat format_;
    bool failed_ = false;
    bool closedPipe_ = false;
    std::string error_;
};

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
    bool CountReached(const MonitorStats& stats) const { return count && stats.Total() >= *count; }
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
                     RowWriter& writer, MonitorStats& stats) {
    SnrRecord records[kReportsPerPoll] = {};
    int16_t channel[kReportsPerPoll] = {};
    int16_t b20Temp[kReportsPerPoll] = {};
    int16_t paTemp[kReportsPerPoll] = {};
    const int32_t n = reader.ReadReports(&port, records, channel, b20Temp, paTemp);
    const std::string timestamp = FormatTimestamp(std::chrono::system_clock::now());
    std::string batch;
    for (int32_t i = 0; i < n && !limits.CountReached(stats); ++i) {
        writer.Row({timestamp, channel[i], b20Temp[i], paTemp[i], records[i]}, &batch);
        stats.Add(records[i]);
    }
    writer.Write(batch);
    return n;
}

// The exit status, with the reason on standard error when the run did not end as asked.
int Outcome(bool gone, const RowWriter& writer, const MonitorStats& stats, std::FILE* err) {
    if (gone) {
        std::fprintf(err,
                     "talvexctl: monitor: reads from the port fail, the device has gone; "
                     "%llu reports written\n",
                     static_cast<unsigned long long>(stats.Total()));
        return kExitRejected;
    }
    if (writer.Failed() && !writer.ClosedPipe()) {
        std::fprintf(err, "talvexctl: monitor: writing the rows failed: %s\n",
                     writer.Error().c_str());
        return kExitRejected;
    }
    return kExitAccepted;  // a closed pipe is a reader of the rows that has had enough
}

}  // namespace

int RunMonitor(const CReader& reader, WatchedPort& port, uint16_t address,
               const MonitorOptions& options, std::FILE* out, std::FILE* err) {
    InstallStopHandler();
    if (!StartTest(reader, &port, address, err)) return kExitRejected;

    const Limits limits = LimitsFrom(options);
    RowWriter writer(out, options.format);
    writer.Header();
    MonitorStats stats;
    StatusLine status(err);
    int failingPolls = 0;
    int drainPolls = 0;
    bool stopping = false;
    bool gone = false;
    for (;;) {
        const int32_t n = PollAndWrite(reader, port, limits, writer, stats);
        status.Update(stats, false);
        failingPolls = port.ReadsFailing() ? failingPolls + 1 : 0;
        gone = failingPolls >= kFailingPollsForGone;
        if (gone || writer.Failed() || limits.CountReached(stats)) break;
        if (stopping && (n < kReportsPerPoll || ++drainPolls >= kMaxDrainPolls)) break;
        if (!stopping) SleepUnlessStopped(kPollPauseMs);
        stopping = StopRequested() || limits.DeadlinePassed();
    }
    status.Update(stats, true);
    status.End();
    StopTest(reader, &port, address);
    return Outcome(gone, writer, stats, err);
}

}  // namespace talvex::cli
