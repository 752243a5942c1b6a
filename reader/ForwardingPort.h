#pragma once
// A port that passes every call on to another one; a port that watches or records the traffic
// derives from it and overrides only the calls it looks at.

#include "SerialPort.h"

namespace talvex {

class ForwardingPort : public SerialPort {
  public:
    explicit ForwardingPort(SerialPort* inner) : inner_(inner) {}

    void DiscardInput() override { inner_->DiscardInput(); }
    bool WriteAll(const uint8_t* data, int32_t length) override {
        return inner_->WriteAll(data, length);
    }
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override {
        return inner_->ReadQueued(buffer, capacity);
    }
    bool WaitReadable(uint32_t timeoutMs) override { return inner_->WaitReadable(timeoutMs); }
    void SleepMs(uint32_t ms) override { inner_->SleepMs(ms); }
    uint32_t TickMs() override { return inner_->TickMs(); }
    /// Closes the real port; this object stays owned by its creator.
    void Close() override { inner_->Close(); }
    PendingInput& Pending() override { return inner_->Pending(); }

  private:
    SerialPort* inner_;
};

}  // namespace talvex
