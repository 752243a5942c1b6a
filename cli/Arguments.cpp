// Number and hex-string arguments.

#include "Arguments.h"

#include <limits>

#include "TextFields.h"

namespace talvex::cli {
namespace {

using text::HexDigit;

// Digits only, in base 10 or 16; stops with nullopt once the magnitude passes limit.
std::optional<uint64_t> ParseMagnitude(std::string_view digits, int base, uint64_t limit) {
    // Catches what is left of an empty text or of a lone sign such as "-".
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        // HexDigit also takes letters, so the test against base is what refuses "1A" as a decimal
        // number: A is 10, not below 10.
        if (d < 0 || d >= base) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // Tested after each digit, so value is at most limit before the next multiplication; 2^40
        // * 16 + 15 still fits in 64 bits however long the text is.
        if (value > limit) return std::nullopt;
    }
    return value;
}

}  // namespace

NumberRange RangeOf(ArgKind kind) {
    switch (kind) {
        case ArgKind::U8:
            return {0, std::numeric_limits<uint8_t>::max()};
        case ArgKind::U16:
            return {0, std::numeric_limits<uint16_t>::max()};
        case ArgKind::I32:
        case ArgKind::Bytes:
            break;
    }
    // Bytes has no range of its own and shares that of I32; ParseArg does not read a range for it.
    return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
}

std::optional<int64_t> ParseNumber(std::string_view text, NumberRange range) {
    bool negative = false;
    // The sign comes off before the prefix is looked for, so "-0x10" gives -16 while "0x-10" fails
    // at its minus.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is too short to count as a prefix; it stays decimal and fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Past this every range here is exceeded, so the arithmetic cannot overflow.
    constexpr uint64_t kLimit = uint64_t{1} << 40;
    const std::optional<uint64_t> magnitude = ParseMagnitude(text, base, kLimit);
    if (!magnitude) return std::nullopt;
    const int64_t value =
        negative ? -static_cast<int64_t>(*magnitude) : static_cast<int64_t>(*magnitude);
    if (value < range.min || value > range.max) return std::nullopt;
    return value;
}

std::optional<std::vector<uint8_t>> ParseHex(std::string_view text) {
    // With an even length settled here, text[i + 1] below stays within the text.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::string DescribeNumber(NumberRange range) {
    return "a number " + std::to_string(range.min) + " to " + std::to_string(range.max) +
           " (decimal or 0x-hex)";
}

std::string DescribeBytes(int32_t byteCount) {
    return std::to_string(byteCount) + (byteCount == 1 ? " byte" : " bytes") + " as " +
           std::to_string(2 * byteCount) + " hex digits without separators";
}

std::string ToHex(const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        // The high half goes first, as ParseHex reads it: 0x1F becomes "1F", which parses back to
        // 1 * 16 + 15 = 31.
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace talvex::cli
