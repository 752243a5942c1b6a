#pragma once
// Coming back after the device went: how a poll loop decides that it has gone, and the attempt
// to get the test running again, shared by the window and talvexctl monitor --reconnect.
// Between attempts the caller waits kReconnectIntervalMs (asleep, not polling).

#include <cstdint>
#include <functional>

#include "Reader.h"
#include "TestSequence.h"

namespace talvex {

inline constexpr uint32_t kReconnectIntervalMs = 1000;
/// How long an attempt's command may read after its request: the time a command without an
/// answer takes (five read cycles of 50 ms) and a little more. A device that trickles bytes
/// would otherwise keep the read window open for as long as it trickles.
inline constexpr uint32_t kAttemptCommandMs = 300;

/// Tells a device that has gone from a quiet one: reads failing on two polls in a row.
class DeviceGoneWatch {
  public:
    /// Called after every poll; true once the device counts as gone.
    bool AfterPoll(bool readsFailing) {
        m_failingPolls = readsFailing ? m_failingPolls + 1 : 0;
        return m_failingPolls >= kFailingPollsForGone;
    }
    void Reset() { m_failingPolls = 0; }

  private:
    static constexpr int kFailingPollsForGone = 2;
    int m_failingPolls = 0;
};

/// Opens the port again; null when it cannot be opened (yet).
using PortReopener = std::function<PortHandle()>;
/// Sends the start sequence on port and judges the answers as the caller judges them at a
/// first start: the step refused, or None when the test runs.
using StartSequence = std::function<test::StartFailure(PortHandle port)>;
/// True once the caller has been asked to stop (a signal); empty: never.
using StopRequest = std::function<bool()>;

/// The start sequence of the window's Start: each step accepted when it is answered.
StartSequence AnsweredStart(const CReader& reader, uint16_t address);

/// One attempt: opens the port and runs start on it, each command's reading cut off after
/// kAttemptCommandMs and everything cut short once stopRequested says so (checked every read
/// cycle). Returns the open handle with the test running, or null with the port closed again;
/// *failure (if given) says which start step was refused (None when the port did not open or
/// the attempt was stopped).
PortHandle ReopenAndStart(const CReader& reader, const PortReopener& reopen,
                          const StartSequence& start, const StopRequest& stopRequested = {},
                          test::StartFailure* failure = nullptr);

}  // namespace talvex
