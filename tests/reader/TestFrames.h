#pragma once
// Frames for the reader tests: sealed with their length byte and CRC, answers in response form,
// and the example measurement report.

#include <cstdint>
#include <vector>

#include "FakePort.h"
#include "Reader.h"

namespace talvex::testing {

/// Sets the length byte of body (a frame without its CRC) and appends the CRC, low byte first.
inline FakePort::Bytes Sealed(FakePort::Bytes body) {
    body[2] = static_cast<uint8_t>(body.size() + 2 - 3);
    const uint16_t crc =
        CReader::frameCrc16(body.data() + 2, static_cast<int32_t>(body.size()) - 2);
    body.push_back(static_cast<uint8_t>(crc & 0xFF));
    body.push_back(static_cast<uint8_t>(crc >> 8));
    return body;
}

/// An answer from reader source: marker 1F, the answered code, position 9, data, then the status
/// byte and one more byte before the CRC.
inline FakePort::Bytes Answer(uint8_t code, const FakePort::Bytes& data = {}, uint8_t status = 0,
                              uint16_t source = 1) {
    FakePort::Bytes body = {0x7E,
                            0x55,
                            0x00,
                            static_cast<uint8_t>(source & 0xFF),
                            static_cast<uint8_t>(source >> 8),
                            0x00,
                            0x00,
                            0x1F,
                            code,
                            0x00};
    body.insert(body.end(), data.begin(), data.end());
    body.push_back(status);
    body.push_back(0x00);
    return Sealed(body);
}

/// The 42-byte example report in response form (source 1, destination 0, CRC 0x8424).
inline FakePort::Bytes ExampleReport() {
    return Hex(
        "7E 55 27 01 00 00 00 1F 05 00 01 19 2D 00 36 01 D9 04 10 00 64 00 00 00 5F 00 00 00 "
        "62 00 00 00 02 00 00 00 01 00 00 00 24 84");
}

/// The example report in request form: 05 at position 7, CRC recomputed.
inline FakePort::Bytes ExampleReportRequestForm() {
    FakePort::Bytes body = ExampleReport();
    body.resize(body.size() - 2);
    body[7] = 0x05;
    return Sealed(body);
}

/// The example report with the bytes at position pos replaced, CRC recomputed.
inline FakePort::Bytes ReportWith(int pos, const FakePort::Bytes& bytes) {
    FakePort::Bytes body = ExampleReport();
    body.resize(body.size() - 2);
    for (size_t i = 0; i < bytes.size(); ++i) body[pos + i] = bytes[i];
    return Sealed(body);
}

/// Concatenates blocks.
inline FakePort::Bytes Join(std::initializer_list<FakePort::Bytes> blocks) {
    FakePort::Bytes out;
    for (const FakePort::Bytes& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace talvex::testing
