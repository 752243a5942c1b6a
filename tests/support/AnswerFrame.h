#pragma once
// Frames as a reader sends them, with length byte and CRC, for scripting the fake port.

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "FakePort.h"
#include "FrameChecks.h"
#include "WireOrder.h"

// A namespace of its own keeps these apart from other suites' helpers of the same names.
namespace talvex::testing::replies {

/// Sets the length byte (0 when it does not fit) and appends the CRC to bytes from position 0.
inline FakePort::Bytes Sealed(FakePort::Bytes bytes) {
    const size_t lengthByte = bytes.size() - 1;
    bytes[frame::kLengthPos] = lengthByte <= 0xFF ? static_cast<uint8_t>(lengthByte) : 0;
    bytes.resize(bytes.size() + frame::kCrcSize);
    frame::SealCrc(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

/// An answer from reader source: marker 0x1F, the answered code, position 9 = 0x00, data from
/// position 10, then, given a status, the status byte and one more byte before the CRC (as a
/// reader answers); without one the answer ends with its data.
inline FakePort::Bytes Answer(uint8_t code, const FakePort::Bytes& data = {},
                              std::optional<uint8_t> status = std::nullopt, uint16_t source = 1) {
    FakePort::Bytes bytes = {frame::kStart0, frame::kStart1, 0x00};
    AppendLe16(bytes, source);
    AppendLe16(bytes, frame::kHostAddress);
    bytes.insert(bytes.end(), {frame::kResponseMarker, code, 0x00});
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (status) bytes.insert(bytes.end(), {*status, 0x00});
    return Sealed(bytes);
}

/// A frame in request form (the code at position 7) addressed to dest.
inline FakePort::Bytes RequestFrame(uint16_t dest, uint8_t code, const FakePort::Bytes& params) {
    FakePort::Bytes bytes = {frame::kStart0, frame::kStart1, 0x00};
    AppendLe16(bytes, frame::kHostAddress);
    AppendLe16(bytes, dest);
    bytes.insert(bytes.end(), {code, frame::kNoOption});
    bytes.insert(bytes.end(), params.begin(), params.end());
    return Sealed(bytes);
}

/// The blocks one after the other.
inline FakePort::Bytes Join(std::initializer_list<FakePort::Bytes> parts) {
    FakePort::Bytes out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

/// Answers every request written to port with block, delayMs later.
inline void AnswerEachRequest(FakePort& port, FakePort::Bytes block, uint32_t delayMs = 10) {
    port.OnWrite(
        [block, delayMs](FakePort& p, const FakePort::Bytes&) { p.ArriveIn(delayMs, block); });
}

}  // namespace talvex::testing::replies
