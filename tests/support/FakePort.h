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
        times_.reserve(times_.size() + bytes);
        bytes_.reserve(bytes_.size() + bytes);
    }
    /// Schedules a line in pieces: bytes piece at a time (0 = all at once), the first at
    /// instant atMs (absolute) and each further one gapMs later; the same as one Arrive per
    /// piece, in one step.
    void ArriveInPieces(uint32_t atMs, const Bytes& bytes, size_t piece, uint32_t gapMs);
    /// Schedules bytes to become readable delayMs after now.
    void ArriveIn(uint32_t delayMs, const Bytes& bytes) { Arrive(now_ + delayMs, bytes); }
    /// Makes the read call with this index (0 = first read) fail.
    void FailReadNumber(int readIndex) { failReads_.push_back(readIndex); }
    /// From atMs on the device is gone: reads fail, writes fail, waits return at once.
    void HangUpAt(uint32_t atMs) { hangUpAt_ = atMs; }
    /// Makes every write fail.
    void FailWrites(bool fail) { failWrites_ = fail; }
    /// Called with each written block; typically schedules an answer with ArriveIn.
    void OnWrite(std::function<void(FakePort&, const Bytes&)> responder) {
        responder_ = std::move(responder);
    }
    /// The process is not running from fromMs to untilMs (absolute): a sleep or wait that would
    /// end in between ends at untilMs, with whatever has arrived by then.
    void Stall(uint32_t fromMs, uint32_t untilMs) {
        stallFrom_ = fromMs;
        stallUntil_ = untilMs;
    }
    /// Sets the virtual clock (for wrap-around tests).
    void SetNow(uint32_t nowMs) { now_ = nowMs; }

    // Observations
    uint32_t Now() const { return now_; }
    const std::vector<Write>& Writes() const { return writes_; }
    const std::vector<uint32_t>& Discards() const { return discards_; }
    const std::vector<uint32_t>& Sleeps() const { return sleeps_; }
    int ReadCalls() const { return readCalls_; }
    int WaitCalls() const { return waitCalls_; }
    bool Closed() const { return closed_; }
    /// Bytes that have arrived and not been read or discarded.
    size_t QueuedBytes() const;
    /// Bytes scheduled for later.
    size_t PendingBytes() const;
    /// Bytes not read or discarded yet, arrived or scheduled (QueuedBytes + PendingBytes, at
    /// no cost: for loops that ask after every call).
    size_t UnreadBytes() const { return bytes_.size() - head_; }

    // SerialPort
    void DiscardInput() override;
    bool WriteAll(const uint8_t* data, int32_t length) override;
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override;
    bool WaitReadable(uint32_t timeoutMs) override;
    void SleepMs(uint32_t ms) override;
    uint32_t TickMs() override { return now_; }
    void Close() override {
        closed_ = true;
        Pending().Clear();
    }

  private:
    bool HungUp() const { return hangUpAt_ >= 0 && static_cast<int64_t>(now_) >= hangUpAt_; }
    // Elapsed-time comparison that survives the clock's wrap-around.
    bool HasArrived(uint32_t at) const { return static_cast<int32_t>(now_ - at) >= 0; }
    bool HasUnread() const { return head_ < bytes_.size(); }
    /// The end of the bytes that have arrived: the line is in arrival order, so they are the
    /// first of the unread ones.
    size_t ArrivedEnd() const;
    /// The instant a sleep or wait meant to end at wake really ends, the stall considered.
    uint32_t Woken(uint32_t wake) const {
        const bool stalled = static_cast<int32_t>(wake - stallFrom_) >= 0 &&
                             static_cast<int32_t>(wake - stallUntil_) < 0;
        return stalled ? stallUntil_ : wake;
    }

    uint32_t now_ = 0;
    // The line in arrival order, each byte with its instant; from head_ on not read yet.
    std::vector<uint32_t> times_;
    std::vector<uint8_t> bytes_;
    size_t head_ = 0;
    std::vector<Write> writes_;
    std::vector<uint32_t> discards_;
    std::vector<uint32_t> sleeps_;
    std::vector<int> failReads_;
    std::function<void(FakePort&, const Bytes&)> responder_;
    int64_t hangUpAt_ = -1;
    uint32_t stallFrom_ = 0;
    uint32_t stallUntil_ = 0;
    int readCalls_ = 0;
    int waitCalls_ = 0;
    bool failWrites_ = false;
    bool closed_ = false;
};

/// Parses "7E 55 09 ..." into bytes (blanks optional).
FakePort::Bytes Hex(const char* text);

}  // namespace talvex::testing
