#pragma once
// A scripted serial port with a virtual clock, for asserting timing rules exactly.
// Time moves only when the code under test sleeps or waits: SleepMs advances the clock by the
// pause, WaitReadable to the next scheduled byte or the timeout. Bytes are scheduled to arrive at
// virtual instants; writes and discards are recorded with their instants; a read can be made to
// fail, and the line can hang up, on cue. Optionally a responder answers each written request.

#include <cstdint>
#include <functional>
#include <vector>

#include "SerialPort.h"

namespace talvex::testing {

class FakePort final : public SerialPort {
  public:
    using Bytes = std::vector<uint8_t>;

    struct Write {
        uint32_t at;
        Bytes bytes;
    };

    /// Schedules bytes to become readable at virtual instant atMs (absolute).
    void Arrive(uint32_t atMs, const Bytes& bytes);
    /// Makes room for this many more scheduled bytes at once (for long scripted lines).
    void Reserve(size_t bytes) {
        m_times.reserve(m_times.size() + bytes);
        m_bytes.reserve(m_bytes.size() + bytes);
    }
    /// Schedules a line in pieces: bytes piece at a time (0 = all at once), the first at
    /// instant atMs (absolute) and each further one gapMs later; the same as one Arrive per
    /// piece, in one step.
    void ArriveInPieces(uint32_t atMs, const Bytes& bytes, size_t piece, uint32_t gapMs);
    /// Schedules bytes to become readable delayMs after now.
    void ArriveIn(uint32_t delayMs, const Bytes& bytes) { Arrive(m_now + delayMs, bytes); }
    /// Makes the read call with this index (0 = first read) fail.
    void FailReadNumber(int readIndex) { m_failReads.push_back(readIndex); }
    /// From atMs on the device is gone: reads fail, writes fail, waits return at once.
    void HangUpAt(uint32_t atMs) { m_hangUpAt = atMs; }
    /// Makes every write fail.
    void FailWrites(bool fail) { m_failWrites = fail; }
    /// Called with each written block; typically schedules an answer with ArriveIn.
    void OnWrite(std::function<void(FakePort&, const Bytes&)> responder) {
        m_responder = std::move(responder);
    }
    /// The process is not running from fromMs to untilMs (absolute): a sleep or wait that would
    /// end in between ends at untilMs, with whatever has arrived by then.
    void Stall(uint32_t fromMs, uint32_t untilMs) {
        m_stallFrom = fromMs;
        m_stallUntil = untilMs;
    }
    /// Sets the virtual clock (for wrap-around tests).
    void SetNow(uint32_t nowMs) { m_now = nowMs; }

    // Observations
    uint32_t Now() const { return m_now; }
    const std::vector<Write>& Writes() const { return m_writes; }
    const std::vector<uint32_t>& Discards() const { return m_discards; }
    const std::vector<uint32_t>& Sleeps() const { return m_sleeps; }
    int ReadCalls() const { return m_readCalls; }
    int WaitCalls() const { return m_waitCalls; }
    bool Closed() const { return m_closed; }
    /// Bytes that have arrived and not been read or discarded.
    size_t QueuedBytes() const;
    /// Bytes scheduled for later.
    size_t PendingBytes() const;
    /// Bytes not read or discarded yet, arrived or scheduled (QueuedBytes + PendingBytes, at
    /// no cost: for loops that ask after every call).
    size_t UnreadBytes() const { return m_bytes.size() - m_head; }

    // SerialPort
    void DiscardInput() override;
    bool WriteAll(const uint8_t* data, int32_t length) override;
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override;
    bool WaitReadable(uint32_t timeoutMs) override;
    void SleepMs(uint32_t ms) override;
    uint32_t TickMs() override { return m_now; }
    void Close() override {
        m_closed = true;
        Pending().Clear();
    }

  private:
    bool HungUp() const { return m_hangUpAt >= 0 && static_cast<int64_t>(m_now) >= m_hangUpAt; }
    // Elapsed-time comparison that survives the clock's wrap-around.
    bool HasArrived(uint32_t at) const { return static_cast<int32_t>(m_now - at) >= 0; }
    bool HasUnread() const { return m_head < m_bytes.size(); }
    /// The end of the bytes that have arrived: the line is in arrival order, so they are the
    /// first of the unread ones.
    size_t ArrivedEnd() const;
    /// The instant a sleep or wait meant to end at wake really ends, the stall considered.
    uint32_t Woken(uint32_t wake) const {
        const bool stalled = static_cast<int32_t>(wake - m_stallFrom) >= 0 &&
                             static_cast<int32_t>(wake - m_stallUntil) < 0;
        return stalled ? m_stallUntil : wake;
    }

    uint32_t m_now = 0;
    // The line in arrival order, each byte with its instant; from m_head on not read yet.
    std::vector<uint32_t> m_times;
    std::vector<uint8_t> m_bytes;
    size_t m_head = 0;
    std::vector<Write> m_writes;
    std::vector<uint32_t> m_discards;
    std::vector<uint32_t> m_sleeps;
    std::vector<int> m_failReads;
    std::function<void(FakePort&, const Bytes&)> m_responder;
    int64_t m_hangUpAt = -1;
    uint32_t m_stallFrom = 0;
    uint32_t m_stallUntil = 0;
    int m_readCalls = 0;
    int m_waitCalls = 0;
    bool m_failWrites = false;
    bool m_closed = false;
};

/// Parses "7E 55 09 ..." into bytes (blanks optional).
FakePort::Bytes Hex(const char* text);

}  // namespace talvex::testing
