#pragma once
// A port that passes every call on to another one; a port that watches or records the traffic
// derives from it and overrides only the calls it looks at.

#include "SerialPort.h"

namespace talvex {

class ForwardingPort : public SerialPort {
  public:
    explicit ForwardingPort(SerialPort* inner) : m_inner(inner) {}

    void DiscardInput() override { m_inner->DiscardInput(); }
    bool WriteAll(const uint8_t* data, int32_t length) override {
        return m_inner->WriteAll(data, length);
    }
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override {
        return m_inner->ReadQueued(buffer, capacity);
    }
    bool WaitReadable(uint32_t timeoutMs) override { return m_inner->WaitReadable(timeoutMs); }
    void SleepMs(uint32_t ms) override { m_inner->SleepMs(ms); }
    uint32_t TickMs() override { return m_inner->TickMs(); }
    /// Closes the real port; this object stays owned by its creator.
    void Close() override { m_inner->Close(); }
    PendingInput& Pending() override { return m_inner->Pending(); }

  private:
    SerialPort* m_inner;
};

}  // namespace talvex
