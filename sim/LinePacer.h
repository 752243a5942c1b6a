#pragma once
// LinePacer: what the simulated reader puts on the line and when, without any file descriptor.
// Time goes in (an instant since the server started), frames due come out; the pty server
// feeds it the request bytes it reads and writes the frames it hands back, and tests drive it
// on a virtual clock.
//
// Request bytes go through the ReaderModel; its answers wait Options::answerDelayMs (every
// Options::dropAnswerEveryN-th is never sent), then take their turn on the line. While a test
// runs, reports start Options::firstReportDelayMs after the RunTest(1) answer goes out and
// then at Options::reportsPerSecond, in groups of Options::burstReports. Frames leave the wire
// one after another at the byte time (8N1) of the line's baud rate: a frame is due once its
// last byte would have left, so a report waits while the previous one is still on the line and
// a rate above what the line carries is capped by it.
//
// Choices of this pacer:
// - RunTest(0) drops the reports not yet begun; the one on the wire finishes.
// - An idle line starts the next frame at the instant it is queued.
// - Options::noiseBetweenFrames noise bytes (never '~') go before every frame, as a frame of
//   their own on the line.

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "Options.h"
#include "ReaderModel.h"

namespace talvex::sim {

class LinePacer {
  public:
    using Time = std::chrono::nanoseconds;  // since the server started

    struct Frame {
        Bytes bytes;
        bool report = false;
    };

    /// Answers and reports come from model, which must outlive the pacer.
    LinePacer(const Options& options, ReaderModel& model);

    /// Starts the clocks at instant 0; with Options::baud set, says a rate it cannot carry.
    void Start();
    /// Request bytes read off the line at now: the answers they complete are scheduled.
    void Receive(const uint8_t* data, size_t length, Time now);
    /// Moves answers that are due onto the line and starts reports and command-0x55 answers.
    void Advance(Time now);
    /// True while a frame waits on the line or is being sent.
    bool Busy() const { return !m_line.empty(); }
    /// The line's baud rate from now on (0 or less: 115200); says once a report rate it caps.
    void SetBaud(int baud);
    /// The frames whose last byte has left the wire by now, in order, taken off the line.
    std::vector<Frame> TakeSent(Time now);
    /// The first instant after now at which something is due, or latest if nothing is before.
    Time NextEvent(Time now, Time latest) const;
    /// Forgets the line and the answers waiting (the device has gone).
    void Clear();

    /// The baud rate the line is paced at (0 before SetBaud).
    int Baud() const { return m_baud; }
    /// Reports per second the line carries at Baud().
    double MaxReportRate() const;
    /// Answers that have gone onto the line.
    uint32_t AnswersSent() const { return m_answersSent; }

  private:
    void Queue(Bytes bytes, bool report, Time now);
    void ScheduleReports(Time now);
    /// When the line has sent every frame on it.
    Time LineFreeAt() const;
    void NoticeRateCap(int baud);
    Time FrameTime(size_t bytes) const { return m_byteTime * static_cast<int64_t>(bytes); }

    struct Waiting {
        Time due;
        Bytes bytes;
    };

    Options m_options;
    ReaderModel& m_model;
    std::deque<Waiting> m_scheduled;  // answers waiting for their delay
    std::deque<Frame> m_line;         // frames being sent, at the byte time
    Time m_nextByteAt{0};             // when the line is free for the next frame
    Time m_byteTime = std::chrono::microseconds(87);
    Time m_nextReportAt{0};
    Time m_nextCmd55At{0};
    bool m_wasRunning = false;
    uint32_t m_answersSeen = 0;
    uint32_t m_answersSent = 0;
    int m_baud = 0;
    int m_noticedBaud = 0;
    uint32_t m_noiseState = 0x2545F491;
};

}  // namespace talvex::sim
