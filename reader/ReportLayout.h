#pragma once
// The measurement report (command 0x05): fields at fixed positions, low byte first, decoded
// and encoded here, and the record the views take.
//
//   pos  9: not read    10: channel   11: B20 temp   12-13: PA temp (signed)
//   14-15: noise   16-17: signal   18-19: SL
//   20-23: inventories   24-27: UIDs read   28-31: SOF ok   32-35: SOF errors   36-39: collisions
//   Example (response form, 42 bytes):
//   7E 55 27 01 00 00 00 1F 05 00 01 19 2D 00 36 01 D9 04 10 00 64 00 00 00 5F 00 00 00
//   62 00 00 00 02 00 00 00 01 00 00 00 24 84

#include <cstdint>

#include "WireOrder.h"

/// One decoded measurement report (command 0x05). Field order as the views expect it.
struct SnrRecord {
    int32_t inventoryCount;
    int32_t sofOkCount;
    int32_t uidOkCount;
    int32_t collisionCount;
    int32_t sofErrorCount;
    uint32_t noise;
    uint32_t sl;
    uint32_t signal;

    friend bool operator==(const SnrRecord&, const SnrRecord&) = default;
};

namespace talvex::report {

inline constexpr int kChannelPos = 10;
inline constexpr int kB20TempPos = 11;
inline constexpr int kPaTempPos = 12;
inline constexpr int kNoisePos = 14;
inline constexpr int kSignalPos = 16;
inline constexpr int kSlPos = 18;
inline constexpr int kInventoryCountPos = 20;
inline constexpr int kUidOkCountPos = 24;
inline constexpr int kSofOkCountPos = 28;
inline constexpr int kSofErrorCountPos = 32;
inline constexpr int kCollisionCountPos = 36;
inline constexpr int kFieldsEnd = kCollisionCountPos + 4;  // 40: the CRC follows
inline constexpr int kMinReportSize = 42;

/// The fields of one report as the frame carries them.
struct ReportFields {
    uint8_t channel = 1;
    uint8_t b20Temp = 25;
    int16_t paTemp = 25;
    uint16_t noise = 0;
    uint16_t signal = 0;
    uint16_t sl = 0;
    uint32_t inventoryCount = 0;
    uint32_t uidOkCount = 0;
    uint32_t sofOkCount = 0;
    uint32_t sofErrorCount = 0;
    uint32_t collisionCount = 0;

    friend bool operator==(const ReportFields&, const ReportFields&) = default;
};

/// The fields of the report frame f (at least kFieldsEnd bytes).
inline ReportFields DecodeReport(const uint8_t* f) {
    ReportFields r;
    r.channel = f[kChannelPos];
    r.b20Temp = f[kB20TempPos];
    r.paTemp = static_cast<int16_t>(ReadLe16(f + kPaTempPos));
    r.noise = ReadLe16(f + kNoisePos);
    r.signal = ReadLe16(f + kSignalPos);
    r.sl = ReadLe16(f + kSlPos);
    r.inventoryCount = static_cast<uint32_t>(ReadLe32(f + kInventoryCountPos));
    r.uidOkCount = static_cast<uint32_t>(ReadLe32(f + kUidOkCountPos));
    r.sofOkCount = static_cast<uint32_t>(ReadLe32(f + kSofOkCountPos));
    r.sofErrorCount = static_cast<uint32_t>(ReadLe32(f + kSofErrorCountPos));
    r.collisionCount = static_cast<uint32_t>(ReadLe32(f + kCollisionCountPos));
    return r;
}

/// Writes the fields at their positions of the frame f (at least kFieldsEnd bytes); the
/// head, position 9 and the bytes after the fields are the caller's.
inline void EncodeReport(const ReportFields& r, uint8_t* f) {
    f[kChannelPos] = r.channel;
    f[kB20TempPos] = r.b20Temp;
    WriteLe16(f + kPaTempPos, static_cast<uint16_t>(r.paTemp));
    WriteLe16(f + kNoisePos, r.noise);
    WriteLe16(f + kSignalPos, r.signal);
    WriteLe16(f + kSlPos, r.sl);
    WriteLe32(f + kInventoryCountPos, r.inventoryCount);
    WriteLe32(f + kUidOkCountPos, r.uidOkCount);
    WriteLe32(f + kSofOkCountPos, r.sofOkCount);
    WriteLe32(f + kSofErrorCountPos, r.sofErrorCount);
    WriteLe32(f + kCollisionCountPos, r.collisionCount);
}

/// The record the views take from the fields of one report.
inline SnrRecord ToSnrRecord(const ReportFields& r) {
    SnrRecord s{};
    s.inventoryCount = static_cast<int32_t>(r.inventoryCount);
    s.sofOkCount = static_cast<int32_t>(r.sofOkCount);
    s.uidOkCount = static_cast<int32_t>(r.uidOkCount);
    s.collisionCount = static_cast<int32_t>(r.collisionCount);
    s.sofErrorCount = static_cast<int32_t>(r.sofErrorCount);
    s.noise = r.noise;
    s.sl = r.sl;
    s.signal = r.signal;
    return s;
}

inline constexpr int kMaxReportsPerPoll = 10;
inline constexpr uint32_t kFrameTimeoutMs = 20;

}  // namespace talvex::report
