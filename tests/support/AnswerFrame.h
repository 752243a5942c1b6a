#pragma once
// Frames as a reader sends them, with length byte and CRC, for scripting the fake port.

#include <cstdint>
#include <initializer_list>

#include "FakePort.h"
#include "Reader.h"

// A namespace of its own keeps these apart from other suites' helpers of the same names.
namespace talvex::testing::replies {

/// Sets the length byte (0 when it does not fit) and appends the CRC to bytes from position 0.
inline FakePort::Bytes Sealed(FakePort::Bytes bytes) {
    const size_t lengthByte = bytes.size() - 1;
    bytes[2] = lengthByte <= 0xFF ? static_cast<uint8_t>(lengthByte) : 0;
    const uint16_t crc =
        CReader::frameCrc16(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2));
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    return bytes;
}

/// An answer from reader source: marker 0x1F, the answered code, position 9 = 0x00, then data
/// from position 10.
inline FakePort::Bytes Answer(uint8_t code, const FakePort::Bytes& data, uint16_t source = 1) {
    FakePort::Bytes bytes = {0x7E,
                             0x55,
                             0x00,
                             static_cast<uint8_t>(source & 0xFF),
                             static_cast<uint8_t>(source >> 8),
                             0x00,
                             0x00,
                             0x1F,
                             code,
                             0x00};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return Sealed(bytes);
}

/// A frame in request form (the code at position 7) addressed to dest.
inline FakePort::Bytes RequestFrame(uint16_t dest, uint8_t code, const FakePort::Bytes& params) {
    FakePort::Bytes bytes = {0x7E,
                             0x55,
                             0x00,
                             0x00,
                             0x00,
                             static_cast<uint8_t>(dest & 0xFF),
                             static_cast<uint8_t>(dest >> 8),
                             code,
                             0x00};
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
