#pragma once
// Frames for the reader tests: the shared answer helpers and the example report of tests/support,
// and the tag and card the command tests address.

#include <cstdint>

#include "AnswerFrame.h"
#include "ExampleReport.h"

namespace talvex::testing {

using replies::Answer;
using replies::Join;
using replies::Sealed;

inline constexpr uint8_t kUid[8] = {0xE0, 0x04, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78};
inline constexpr uint8_t kCardId[4] = {0x11, 0x22, 0x33, 0x44};
inline constexpr uint8_t kKeyType = 0x60;
inline constexpr uint8_t kKey[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace talvex::testing
