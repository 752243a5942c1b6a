#pragma once
// A port that forwards every call to the real one and remembers whether reads are failing, so
// that a poll loop can tell a quiet reader from a device that has gone (reads fail on a hang-up,
// while the report stream simply yields nothing).

#include "SerialPort.h"

namespace talvex {

class WatchedPort final : public SerialPort {
  public:
    explicit WatchedPort(SerialPort* inner) : inner_(inner) {}

    void DiscardInput() override { inner_->DiscardInput(); }
    bool WriteAll(const uint8_t* data, int32_t length) override {
        return inner_->WriteAll(data, length);
    }
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override;
    bool WaitReadable(uint32_t timeoutMs) override { return inner_->WaitReadable(timeoutMs); }
    void SleepMs(uint32_t ms) override { inner_->SleepMs(ms); }
    uint32_t TickMs() override { return inner_->TickMs(); }
    /// Closes the real port; this object stays owned by its creator.
    void Close() override { inner_->Close(); }

    /// True when the most recent read failed (no read since a good one succeeded).
    bool ReadsFailing() const { return lastReadFailed_; }

  private:
    SerialPort* inner_;
    bool lastReadFailed_ = false;
};

}  // namespace talvex
