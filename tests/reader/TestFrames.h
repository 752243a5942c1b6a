#pragma once
// Frames for the reader tests: the shared answer helpers and the example report of tests/support,
// and the tag and card the command tests address.

#include <array>
#include <cstdint>
#include <vector>

#include "AnswerFrame.h"
#include "ExampleReport.h"
#include "Reader.h"

namespace talvex::testing {

using replies::Answer;
using replies::Join;
using replies::Sealed;

inline constexpr uint8_t kUid[8] = {0xE0, 0x04, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78};
inline constexpr uint8_t kCardId[4] = {0x11, 0x22, 0x33, 0x44};
inline constexpr uint8_t kKeyType = 0x60;
inline constexpr uint8_t kKey[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

/// The inventoryCounts of the reports one ReadReports delivers.
inline std::vector<int32_t> PolledCounts(PortHandle port) {
    std::array<SnrRecord, 10> records{};
    std::array<int16_t, 10> channel{}, b20{}, pa{};
    const int32_t n =
        CReader().ReadReports(port, records.data(), channel.data(), b20.data(), pa.data());
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < n; ++i) counts.push_back(records[i].inventoryCount);
    return counts;
}

}  // namespace talvex::testing
