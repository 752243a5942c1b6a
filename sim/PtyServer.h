#pragma once
// The simulated reader on a pseudo-terminal, served on its own thread.
//
// Start() opens a pty pair in raw mode and serves the slave's client: request bytes read from
// the master side go to a LinePacer (LinePacer.h), and the frames it has due are written back,
// paced at the byte time (8N1) of the client's baud rate, read from the master side, or of
// Options::baud. A report rate above what the line carries is capped by the line (and said
// once through Options::onNotice).
//
// Each frame is handed to the kernel whole, at the instant its last byte would have left the
// wire (a 42-byte report 3.6 ms after it began at 115200): throughput and latency are the
// line's, and a client polling with a deadline never finds half a frame at its deadline.
//
// Nothing spins: the thread sleeps in poll() until a byte comes, the next frame is due or a
// timer is due. While no client has the slave open the master reports POLLHUP at once, so the
// thread then polls only its wake-up pipe, with a timeout.
//
// Choices of this server:
// - Bytes due while no client is connected are lost, as on an unplugged cable; so are bytes the
//   kernel cannot take (a client that does not read).
// - Hang-up unlinks the symlink and closes the master, so the device node vanishes as a USB
//   adapter's would; coming back opens a new pair and points the link at it. The reader's state
//   (and a running test) survives both.
// - Times of the faults run from Start().

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LinePacer.h"
#include "Options.h"
#include "ReaderModel.h"

namespace talvex::sim {

class PtyServer {
  public:
    explicit PtyServer(Options options = {});
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    /// Opens the pty pair and starts serving; false on failure.
    bool Start();
    /// Stops serving, removes the link and closes the pty. Safe to call twice.
    void Stop();
    /// The slave's path, or the link's when Options::linkPath is set.
    std::string DevicePath() const;

    // ---- Observation (thread-safe) ----
    /// Every valid request frame received, whatever its address, in order.
    std::vector<std::vector<uint8_t>> ReceivedRequests() const;
    uint32_t ReportsSent() const;
    uint32_t AnswersSent() const;
    /// Times the client discarded its receive queue.
    uint32_t ClientFlushes() const;
    /// A copy of the reader's state.
    ReaderState State() const;
    bool TestRunning() const;
    /// The baud rate the output is paced at now (0 before a client set one).
    int LineBaud() const;
    /// Reports per second the line carries at LineBaud().
    double MaxReportRate() const;
    bool HungUp() const;

    // ---- Control (thread-safe) ----
    /// The device vanishes now; returns once it has.
    void HangUp();
    /// The device comes back now (a new pty); returns once it has.
    bool ComeBack();

  private:
    using Clock = std::chrono::steady_clock;

    bool OpenPty();
    void ClosePty();
    void UpdateLink();
    void Serve();
    int PollTimeoutMs(Clock::time_point now) const;
    void ReadRequests(Clock::time_point now);
    void Transmit(Clock::time_point now);
    void RunLifecycle(Clock::time_point now);
    void Notice(const std::string& text) const;
    void Wake() const;
    LinePacer::Time Since(Clock::time_point t) const { return t - m_start; }

    Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    ReaderModel m_model;
    LinePacer m_pacer;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_master = -1;
    int m_wake[2] = {-1, -1};
    std::string m_slavePath;
    bool m_running = false;
    bool m_hungUp = false;
    bool m_clientAbsent = false;
    bool m_hangUpFired = false;
    enum class Request { None, HangUp, ComeBack } m_request = Request::None;

    Clock::time_point m_start;
    Clock::time_point m_hangUpAt;
    Clock::time_point m_comeBackAt;
    uint32_t m_reportsSent = 0;
    uint32_t m_clientFlushes = 0;
};

}  // namespace talvex::sim
