#pragma once
// ReplayPort: a serial port that holds a fixed stream of received bytes and a virtual clock, so
// that CReader::ReadReports decodes a logged stream exactly as it decodes the line, without
// waiting: a wait on an empty queue moves the clock to its deadline at once.

#include <cstdint>
#include <deque>
#include <vector>

#include "SerialPort.h"

namespace talvex::render {

class ReplayPort final : public SerialPort {
  public:
    explicit ReplayPort(const std::vector<uint8_t>& bytes) : m_queue(bytes.begin(), bytes.end()) {}

    ReplayPort() = default;

    bool Empty() const { return m_queue.empty(); }
    /// Adds bytes behind those still queued.
    void Append(const std::vector<uint8_t>& bytes) {
        m_queue.insert(m_queue.end(), bytes.begin(), bytes.end());
    }

    void DiscardInput() override { m_queue.clear(); }
    bool WriteAll(const uint8_t*, int32_t) override { return false; }
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override;
    bool WaitReadable(uint32_t timeoutMs) override;
    void SleepMs(uint32_t ms) override { m_now += ms; }
    uint32_t TickMs() override { return m_now; }
    void Close() override {}

  private:
    std::deque<uint8_t> m_queue;
    uint32_t m_now = 0;
};

}  // namespace talvex::render
