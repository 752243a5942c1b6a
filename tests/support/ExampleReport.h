#pragma once
// The example measurement report as frames and as the values it decodes to, with SnrRecord
// printed field by field in test failures.

#include <cstdint>
#include <ostream>

#include "AnswerFrame.h"
#include "FakePort.h"
#include "ReportLayout.h"

/// Field by field, so that a failed comparison of records says which field differs.
inline void PrintTo(const SnrRecord& r, std::ostream* os) {
    *os << "{inventoryCount " << r.inventoryCount << ", sofOkCount " << r.sofOkCount
        << ", uidOkCount " << r.uidOkCount << ", collisionCount " << r.collisionCount
        << ", sofErrorCount " << r.sofErrorCount << ", noise " << r.noise << ", sl " << r.sl
        << ", signal " << r.signal << "}";
}

namespace talvex::testing {

/// The 42-byte example report in response form (source 1, destination 0, CRC 0x8424).
inline FakePort::Bytes ExampleReport() {
    return Hex(
        "7E 55 27 01 00 00 00 1F 05 00 01 19 2D 00 36 01 D9 04 10 00 64 00 00 00 5F 00 00 00 "
        "62 00 00 00 02 00 00 00 01 00 00 00 24 84");
}

/// What the example report decodes to.
inline constexpr SnrRecord kExampleRecord{100, 98, 95, 1, 2, 310, 16, 1241};
inline constexpr int16_t kExampleChannel = 1;
inline constexpr int16_t kExampleB20Temp = 25;
inline constexpr int16_t kExamplePaTemp = 45;

/// The example report with the bytes at position pos replaced, CRC recomputed.
inline FakePort::Bytes ReportWith(int pos, const FakePort::Bytes& bytes) {
    FakePort::Bytes body = ExampleReport();
    body.resize(body.size() - 2);
    for (size_t i = 0; i < bytes.size(); ++i) body[pos + i] = bytes[i];
    return replies::Sealed(body);
}

/// The example report carrying inventoryCount n (its sequence number on the line).
inline FakePort::Bytes NumberedReport(uint32_t n) {
    uint8_t count[4];
    WriteLe32(count, n);
    return ReportWith(20, FakePort::Bytes(count, count + 4));
}

/// The example report in request form: 05 at position 7, CRC recomputed.
inline FakePort::Bytes ExampleReportRequestForm() {
    return ReportWith(7, {0x05});
}

}  // namespace talvex::testing
