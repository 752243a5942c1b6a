#pragma once
// Frames for the reader tests: sealed with their length byte and CRC, answers in response form,
// and the example measurement report.

#include <cstdint>
#include <vector>

#include "AnswerFrame.h"
#include "FakePort.h"
#include "Reader.h"

namespace talvex::testing {

// Sealing and joining are the shared helpers of tests/support.
using replies::Join;
using replies::Sealed;

/// An answer from reader source: marker 1F, the answered code, position 9, data, then the status
/// byte and one more byte before the CRC.
inline FakePort::Bytes Answer(uint8_t code, const FakePort::Bytes& data = {}, uint8_t status = 0,
                              uint16_t source = 1) {
    FakePort::Bytes withStatus = data;
    withStatus.push_back(status);
    withStatus.push_back(0x00);
    return replies::Answer(code, withStatus, source);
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

}  // namespace talvex::testing
