#pragma once
// A port that forwards every call to the real one and remembers whether reads are failing, so
// that a poll loop can tell a quiet reader from a device that has gone (reads fail on a hang-up,
// while the report stream simply yields nothing).

#include "ForwardingPort.h"

namespace talvex {

class WatchedPort final : public ForwardingPort {
  public:
    using ForwardingPort::ForwardingPort;

    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override;

    /// True when the most recent read failed (no read since a good one succeeded).
    bool ReadsFailing() const { return m_lastReadFailed; }

  private:
    bool m_lastReadFailed = false;
};

}  // namespace talvex
