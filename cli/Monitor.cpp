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
#include "ConsoleText.h"
#include "ExitStatus.h"
#include "MonitorStats.h"
#include "Platform.h"
#include "Reconnect.h"
#include "ReportBatch.h"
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

// The steps of the start sequence in the order they go out, named as a failure names them.
struct StartStep {
    test::StartFailure step;
    const char* request;
};
constexpr StartStep kStartSteps[] = {{test::StartFailure::ConfigSystem, "config-system 1"},
                                     {test::StartFailure::ControlRf, "control-rf 2"},
                                     {test::StartFailure::RunTest, "run-test 1"}};

const char* StartRequest(test::StartFailure failure) {
    for (const StartStep& step : kStartSteps) {
        if (step.step == failure) return step.request;
    }
    return "";
}

enum class StartOutcome { Started, Failed, Refused };

struct StartResult {
    StartOutcome outcome = StartOutcome::Started;
    test::StartFailure step = test::StartFailure::None;  // the step that failed or was refused
    std::string message;                                 // what to say about it
};

// The window's start branch, saying why it failed (nothing is undone). A step whose answer
// carries a status other than 0x00 is named with it.
StartResult StartTest(const CReader& reader, PortHandle port, uint16_t address) {
    AnswerRecorder recorder(port);
    const test::StartFailure failure = test::StartTest(reader, &recorder, address);
    if (failure != test::StartFailure::None) {
        return {StartOutcome::Failed, failure,
                std::string("talvexctl: monitor: ") + StartRequest(failure) +
                    " failed: no answer accepted"};
    }
    const auto& exchanges = recorder.Exchanges();
    for (size_t i = 0; i < exchanges.size() && i < std::size(kStartSteps); ++i) {
        const std::optional<uint8_t> status = AnswerStatus(exchanges[i], 0);
        if (!status || *status == kStatusOk) continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "talvexctl: monitor: the reader refused %s (answer status 0x%02X)",
                      kStartSteps[i].request, static_cast<unsigned>(*status));
        return {StartOutcome::Refused, kStartSteps[i].step, text};
    }
    return {};
}

// Reconnect attempts, their start judged as the first one was; a failure is said once until
// it changes, and the waiting goes on.
class Reconnector {
  public:
    Reconnector(const CReader& reader, const PortReopener& reopen, uint16_t address, std::FILE* err)
        : m_reader(reader), m_reopen(reopen), m_address(address), m_err(err) {}

    /// One attempt; the port with the test running, or null.
    PortHandle Attempt() {
        std::string message;
        const StartSequence start = [&](PortHandle port) {
            const StartResult result = StartTest(m_reader, port, m_address);
            // As after a first start that was refused: the reader's test is stopped again.
            if (result.outcome == StartOutcome::Refused) test::StopTest(m_reader, port, m_address);
            message = result.message;
            return result.step;
        };
        const PortHandle port = ReopenAndStart(m_reader, m_reopen, start, StopRequested);
        if (port == nullptr) {
            if (!message.empty() && message != m_said && !StopRequested()) {
                console::Print(m_err, "%s\n", message.c_str());
                MonitorEvent(m_err,
                             "the port opened again but the test did not start; still waiting");
            }
            m_said = message;
            return nullptr;
        }
        m_said.clear();
        return port;
    }

  private:
    const CReader& m_reader;
    const PortReopener& m_reopen;
    uint16_t m_address;
    std::FILE* m_err;
    std::string m_said;
};

// The one-line status on a terminal, rewritten in place.
class StatusLine {
  public:
    explicit StatusLine(std::FILE* err) : m_err(err), m_enabled(IsTerminal(err)) {}

    void Update(MonitorStats& stats, bool force) {
        if (!m_enabled) return;
        const auto now = Clock::now();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - m_since).count();
        if (!force && elapsed < kStatusIntervalMs) return;
        m_since = now;
        console::Print(m_err, "\r%s   ", stats.StatusLine(static_cast<uint32_t>(elapsed)).c_str());
        std::fflush(m_err);
        m_shown = true;
    }
    void End() {
        if (m_shown) console::Print(m_err, "\n");
        m_shown = false;
    }

  private:
    std::FILE* m_err;
    bool m_enabled;
    bool m_shown = false;
    Clock::time_point m_since = Clock::now();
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

void MonitorEvent(std::FILE* err, const std::string& text) {
    console::Print(err, "talvexctl: monitor: %s: %s\n",
                   reportlog::FormatTimestamp(std::chrono::system_clock::now()).c_str(),
                   text.c_str());
    std::fflush(err);
}

namespace {

// One poll: reads the queued reports and writes them as rows, no more than the count allows.
int32_t PollAndWrite(const CReader& reader, WatchedPort& port, const Limits& limits,
                     reportlog::ReportLogWriter& writer, MonitorStats& stats) {
    report::ReportBatch poll = report::ReadBatch(reader, &port);
    poll.timestamp = reportlog::FormatTimestamp(std::chrono::system_clock::now());
    const auto kept = static_cast<int32_t>(std::min<uint64_t>(poll.count, limits.RowsLeft(stats)));
    writer.WritePoll(poll, kept);
    // Only rows that reached the output count: a failed write may have taken part of a poll.
    for (size_t i = 0; i < writer.LastPollRows(); ++i) stats.Add(poll.records[i]);
    return poll.count;
}

// One run: the port it polls (or waits for), its rows, figures and status line.
class MonitorRun {
  public:
    MonitorRun(const CReader& reader, PortHandle* port, const PortReopener& reopen,
               uint16_t address, const MonitorOptions& options, std::FILE* out, std::FILE* err)
        : m_reader(reader),
          m_port(port),
          m_address(address),
          m_options(options),
          m_err(err),
          m_writer(out, options.format),
          m_status(err),
          m_reconnector(reader, reopen, address, err) {}

    /// Polls (or waits for the device) until the run ends; then the stop sequence if the port
    /// is open. Returns the exit status.
    int Run(Clock::time_point began) {
        m_limits = LimitsFrom(m_options);
        m_started = *m_port != nullptr;
        if (m_started) {
            m_watched.emplace(*m_port);
        } else {
            m_withoutDataSince = began;  // absent at the start
        }
        if (m_writer.WriteHeader()) {
            while (m_watched ? PollOnce() : WaitForDevice()) {
            }
        }
        m_status.Update(m_stats, true);
        m_status.End();
        if (m_watched) test::StopTest(m_reader, &*m_watched, m_address);
        if (m_withoutDataSince) m_stats.AddTimeWithoutData(SecondsSince(*m_withoutDataSince));
        return Outcome();
    }
    const MonitorStats& Stats() const { return m_stats; }

  private:
    static double SecondsSince(Clock::time_point t) {
        return std::chrono::duration<double>(Clock::now() - t).count();
    }
    bool Ending() const { return StopRequested() || m_limits.DeadlinePassed(); }

    // One attempt to open the port again and start the test, after a second's sleep; false
    // when the run ends instead.
    bool WaitForDevice() {
        if (Ending()) return false;
        SleepUnlessStopped(m_limits.MsUntilDeadline(kReconnectIntervalMs));
        if (Ending()) return false;
        *m_port = m_reconnector.Attempt();
        if (*m_port == nullptr) return true;
        m_watched.emplace(*m_port);
        if (m_started) {
            m_stats.AddReconnect();
            MonitorEvent(m_err, "the device is back, the test runs again");
        } else {
            MonitorEvent(m_err, "the port has opened, the test runs");
        }
        m_started = true;
        return true;
    }

    // One poll and the pause after it; false when the run ends.
    bool PollOnce() {
        const int32_t n = PollAndWrite(m_reader, *m_watched, m_limits, m_writer, m_stats);
        if (n > 0 && m_withoutDataSince) {
            m_stats.AddTimeWithoutData(SecondsSince(*m_withoutDataSince));
            m_withoutDataSince.reset();
        }
        if (n > 0) m_lastDataAt = Clock::now();
        m_status.Update(m_stats, false);
        m_gone = m_goneWatch.AfterPoll(m_watched->ReadsFailing());
        if (m_gone && m_options.reconnect) {
            LetTheDeadPortGo();
            return true;
        }
        if (m_gone || m_writer.Failed() || m_limits.CountReached(m_stats)) return false;
        const bool full = n >= report::kMaxReportsPerPoll;
        if (m_stoppedAt) return full && Clock::now() - *m_stoppedAt < kMaxDrain;
        // A full poll is followed at once: more may be queued, and the line can bring more
        // than ten reports per pause.
        if (!full) SleepUnlessStopped(m_limits.MsUntilDeadline(kPollPauseMs));
        if (Ending()) m_stoppedAt = Clock::now();
        return true;
    }

    void LetTheDeadPortGo() {
        m_status.End();
        MonitorEvent(m_err,
                     "reads from the port fail, the device has gone; waiting for it to come back");
        m_watched.reset();
        m_reader.ClosePort(*m_port);
        *m_port = nullptr;
        m_goneWatch.Reset();
        m_gone = false;
        m_withoutDataSince = m_lastDataAt.value_or(Clock::now());
    }

    // The exit status, with the reason on standard error when the run did not end as asked.
    int Outcome() const {
        if (m_gone) {
            MonitorEvent(m_err, "reads from the port fail, the device has gone; " +
                                    std::to_string(m_stats.Total()) + " reports written");
            return kExitRejected;
        }
        if (m_writer.Failed() && !IsClosedPipeError(m_writer.ErrorNumber())) {
            console::Print(m_err, "talvexctl: monitor: writing the rows failed: %s\n",
                           std::strerror(m_writer.ErrorNumber()));
            return kExitRejected;
        }
        return kExitAccepted;  // a closed pipe is a reader of the rows that has had enough
    }

    const CReader& m_reader;
    PortHandle* m_port;
    uint16_t m_address;
    const MonitorOptions& m_options;
    std::FILE* m_err;
    reportlog::ReportLogWriter m_writer;
    MonitorStats m_stats;
    StatusLine m_status;
    Reconnector m_reconnector;
    Limits m_limits;
    DeviceGoneWatch m_goneWatch;
    std::optional<WatchedPort> m_watched;
    std::optional<Clock::time_point> m_stoppedAt;
    std::optional<Clock::time_point> m_lastDataAt;
    std::optional<Clock::time_point> m_withoutDataSince;  // while the device is away
    bool m_started = false;  // the test has run on the reader at least once
    bool m_gone = false;
};

}  // namespace

int RunMonitor(const CReader& reader, PortHandle* port, const PortReopener& reopen,
               uint16_t address, const MonitorOptions& options, std::FILE* out, std::FILE* err) {
    InstallStopHandler();
    const Clock::time_point began = Clock::now();
    if (*port != nullptr) {
        const StartResult start = StartTest(reader, *port, address);
        if (start.outcome != StartOutcome::Started) {
            console::Print(err, "%s\n", start.message.c_str());
        }
        if (start.outcome == StartOutcome::Failed) return kExitRejected;
        if (start.outcome == StartOutcome::Refused) {
            test::StopTest(reader, *port, address);
            return kExitRefused;
        }
    }
    MonitorRun run(reader, port, reopen, address, options, out, err);
    const int outcome = run.Run(began);
    if (!options.quiet) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
        console::Print(err, "talvexctl: monitor: %s\n", run.Stats().Summary(elapsed).c_str());
    }
    return outcome;
}

}  // namespace talvex::cli
