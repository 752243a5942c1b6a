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
    explicit ReplayPort(const std::vector<uint8_t>& bytes) : queue_(bytes.begin(), bytes.end()) {}

    ReplayPort() = default;

    bool Empty() const { return queue_.empty(); }
    /// Adds bytes behind those still queued.
    void Append(const std::vector<uint8_t>& bytes) {
        queue_.insert(queue_.end(), bytes.begin(), bytes.end());
    }

    void DiscardInput() override { queue_.clear(); }
    bool WriteAll(const uint8_t*, int32_t) override { return false; }
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override;
    bool WaitReadable(uint32_t timeoutMs) override;
    void SleepMs(uint32_t ms) override { now_ += ms; }
    uint32_t TickMs() override { return now_; }
    void Close() override {}

  private:
    std::deque<uint8_t> queue_;
    uint32_t now_ = 0;
};

}  // namespace talvex::render
