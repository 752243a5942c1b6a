#pragma once
// Drives one command against the fake port with a fuzzed answer, and checks what every command
// owes whatever the answer: a result of 0 or the length of a valid frame that answers its code,
// and a well-formed request (or none).
//
// Input layout of every command target (fuzz/corpus/ seeds follow it):
//   [0]      which command of the group
//   [1..24]  argument bytes, read by the command as it needs them
//   [25]     delay of the answer after the request, in 5 ms steps (past the read window too)
//   [26]     split point: 0 = one piece, else the answer comes in two pieces
//   [27]     delay of the second piece after the first, in 5 ms steps
//   [28..]   answer bytes

#include <cstring>
#include <memory>
#include <vector>

#include "FakePort.h"
#include "FrameChecks.h"
#include "FuzzSupport.h"
#include "Reader.h"

namespace talvex::fuzz {

inline constexpr size_t kArgumentBytes = 24;
inline constexpr uint32_t kDelayStepMs = 5;

struct AnswerSchedule {
    uint32_t firstDelayMs = 0;
    size_t split = 0;
    uint32_t secondDelayMs = 0;
    std::vector<uint8_t> bytes;
};

/// The fuzzer's input split into command selector, argument bytes and the answer's schedule.
struct CommandInput {
    uint8_t selector = 0;
    std::vector<uint8_t> arguments;
    AnswerSchedule answer;
};

inline CommandInput ReadCommandInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    CommandInput input;
    input.selector = in.U8();
    input.arguments.resize(kArgumentBytes);
    in.Fill(input.arguments.data(), kArgumentBytes);
    input.answer.firstDelayMs = in.U8() * kDelayStepMs;
    input.answer.split = in.U8();
    input.answer.secondDelayMs = in.U8() * kDelayStepMs;
    input.answer.bytes = in.Rest();
    return input;
}

/// Schedules the answer's pieces relative to the port's clock now.
inline void DeliverAnswer(testing::FakePort& p, const AnswerSchedule& answer) {
    const auto& b = answer.bytes;
    const size_t split = answer.split == 0 || answer.split >= b.size() ? b.size() : answer.split;
    const auto cut = b.begin() + static_cast<long>(split);
    p.ArriveIn(answer.firstDelayMs, {b.begin(), cut});
    if (split < b.size()) p.ArriveIn(answer.firstDelayMs + answer.secondDelayMs, {cut, b.end()});
}

/// Answers the first request written to port with the scheduled bytes.
inline void ArmAnswer(testing::FakePort& port, const AnswerSchedule& answer) {
    auto armed = std::make_shared<bool>(true);
    port.OnWrite([answer, armed](testing::FakePort& p, const testing::FakePort::Bytes&) {
        if (!*armed) return;
        *armed = false;
        DeliverAnswer(p, answer);
    });
}

/// True when the answer bytes hold, at some offset with 11 bytes from it (what the frame scanner
/// needs), a valid frame of total bytes with the response marker and code. The frame itself may
/// be shorter than 11 bytes; its marker and code may then lie in the bytes after it.
inline bool HoldsAnswer(const std::vector<uint8_t>& bytes, int32_t total, uint8_t code) {
    const auto size = static_cast<size_t>(total);
    for (size_t i = 0; i + frame::kMinFrameSize <= bytes.size() && i + size <= bytes.size(); ++i) {
        const uint8_t* f = bytes.data() + i;
        if (f[frame::kStart0Pos] != frame::kStart0 || f[frame::kStart1Pos] != frame::kStart1) {
            continue;
        }
        if (f[frame::kLengthPos] + frame::kLengthOverhead != total) continue;
        if (frame::CrcHolds(f, total) && frame::AnswersCode(f, code)) return true;
    }
    return false;
}

/// The result owed by a command of the given code: 0, or the length of a frame that was sent (at
/// least 5 bytes, the shortest whose CRC can hold: start bytes, length byte, CRC).
inline void CheckResult(int32_t result, const AnswerSchedule& answer, uint8_t code) {
    if (result == 0) return;
    Require(result > frame::kNonCoveredBytes && result <= frame::kMaxFrameSize,
            "result is a frame length");
    Require(HoldsAnswer(answer.bytes, result, code), "result names a valid answer that was sent");
}

/// The request owed: at most one write, whose length byte counts its bytes (requests of up to
/// 258 bytes are sent although no received frame may be that long), with a valid CRC, to
/// address, with code at 7. Requests whose length byte cannot hold their size (the 696-byte data
/// block) are checked by their caller.
inline void CheckRequest(const testing::FakePort& port, uint16_t address, uint8_t code) {
    Require(port.Writes().size() <= 1, "one request per command");
    if (port.Writes().empty()) return;
    const auto& w = port.Writes().front().bytes;
    const auto length = static_cast<int32_t>(w.size());
    Require(length >= frame::kMinFrameSize, "request long enough");
    Require(w[0] == frame::kStart0 && w[1] == frame::kStart1, "request start bytes");
    Require(w[frame::kLengthPos] + frame::kLengthOverhead == length, "request length byte");
    Require(frame::CrcHolds(w.data(), length), "request CRC");
    Require(CReader::GetDestAddress(w.data()) == address, "request destination");
    Require(CReader::GetSourceAddress(w.data()) == frame::kHostAddress, "request source");
    Require(w[frame::kCodePos] == code, "request code");
}

/// A heap buffer of exactly n bytes (so overruns are caught) filled with a marker pattern.
class Room {
  public:
    static constexpr uint8_t kPattern = 0xA5;
    explicit Room(size_t n) : m_size(n), m_bytes(new uint8_t[n]) {
        std::memset(m_bytes.get(), kPattern, n);
    }
    uint8_t* data() { return m_bytes.get(); }
    int32_t size() const { return static_cast<int32_t>(m_size); }
    bool Untouched() const {
        for (size_t i = 0; i < m_size; ++i) {
            if (m_bytes[i] != kPattern) return false;
        }
        return true;
    }

  private:
    size_t m_size;
    std::unique_ptr<uint8_t[]> m_bytes;
};

}  // namespace talvex::fuzz
