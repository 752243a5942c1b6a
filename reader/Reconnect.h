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

/// Tells a device that has gone from a quiet one: reads failing on two polls in a row.
class DeviceGoneWatch {
  public:
    /// Called after every poll; true once the device counts as gone.
    bool AfterPoll(bool readsFailing) {
        failingPolls_ = readsFailing ? failingPolls_ + 1 : 0;
        return failingPolls_ >= kFailingPollsForGone;
    }
    void Reset() { failingPolls_ = 0; }

  private:
    static constexpr int kFailingPollsForGone = 2;
    int failingPolls_ = 0;
};

/// Opens the port again; null when it cannot be opened (yet).
using PortReopener = std::function<PortHandle()>;

/// One attempt: opens the port and sends the start sequence at address. Returns the open
/// handle with the test running, or null with the port closed again; *failure (if given) says
/// which start step was refused (None when the port did not open).
PortHandle ReopenAndStart(const CReader& reader, const PortReopener& reopen, uint16_t address,
                          test::StartFailure* failure = nullptr);

}  // namespace talvex
