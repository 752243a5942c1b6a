#pragma once
// The measurement report (command 0x05): fields at fixed positions, low byte first, and the
// record it is decoded into.
//
//   pos  9: not read    10: channel   11: B20 temp   12-13: PA temp (signed)
//   14-15: noise   16-17: signal   18-19: SL
//   20-23: inventories   24-27: UIDs read   28-31: SOF ok   32-35: SOF errors   36-39: collisions
//   Example (response form, 42 bytes):
//   7E 55 27 01 00 00 00 1F 05 00 01 19 2D 00 36 01 D9 04 10 00 64 00 00 00 5F 00 00 00
//   62 00 00 00 02 00 00 00 01 00 00 00 24 84

#include <cstdint>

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
inline constexpr int kMinReportSize = 42;

inline constexpr int kMaxReportsPerPoll = 10;
inline constexpr uint32_t kFrameTimeoutMs = 20;

}  // namespace talvex::report
