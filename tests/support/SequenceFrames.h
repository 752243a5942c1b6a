#pragma once
// The requests of the test's start, stop and shutdown sequences at reader address 1, as the
// protocol writes them, and frames written as hex the same way for comparison.

#include <cstdint>
#include <string>
#include <vector>

namespace talvex::testing {

inline constexpr char kConfigSystem1[] = "7E 55 0E 00 00 01 00 F4 00 02 01 00 17 01 01 DC 84";
inline constexpr char kConfigSystem0[] = "7E 55 0E 00 00 01 00 F4 00 02 01 00 07 01 01 49 01";
inline constexpr char kControlRfReset[] = "7E 55 0A 00 00 01 00 F0 00 02 00 67 15";
inline constexpr char kRunTest1[] = "7E 55 09 00 00 01 00 05 00 01 00 0C";
inline constexpr char kRunTest0[] = "7E 55 09 00 00 01 00 05 00 00 89 1D";

/// "7E 55 ..." : upper-case hex, one space between bytes.
inline std::string HexOf(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

/// Each frame as hex, from index first on.
inline std::vector<std::string> HexFrames(const std::vector<std::vector<uint8_t>>& frames,
                                          size_t first = 0) {
    std::vector<std::string> texts;
    for (size_t i = first; i < frames.size(); ++i) texts.push_back(HexOf(frames[i]));
    return texts;
}

}  // namespace talvex::testing
