#pragma once
// Parsing of subcommand arguments: numbers in decimal or 0x-hex with the range of their type,
// byte strings as hex digits without separators. Each failure comes with a message that names
// the accepted form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvex::cli {

/// The argument types of the reader's operations.
enum class ArgKind {
    U8,     // unsigned 8-bit
    U16,    // unsigned 16-bit
    I32,    // signed 32-bit
    Bytes,  // a byte string as hex
};

/// One parsed argument: a number, or the bytes of a hex string.
struct Arg {
    int64_t number = 0;
    std::vector<uint8_t> bytes;
};

/// The inclusive range of a numeric kind.
struct NumberRange {
    int64_t min;
    int64_t max;
};
NumberRange RangeOf(ArgKind kind);

/// Parses decimal ("-12", "300") or hex ("0x1F", "-0x10") text into range; the whole text
/// must be the number. nullopt when malformed or out of range.
std::optional<int64_t> ParseNumber(std::string_view text, NumberRange range);

/// Parses an even number of hex digits (either case, no separators, no "0x"); "" is zero
/// bytes. nullopt when malformed.
std::optional<std::vector<uint8_t>> ParseHex(std::string_view text);

/// "a number 0 to 255 (decimal or 0x-hex)", "4 bytes as 8 hex digits", ...
std::string DescribeNumber(NumberRange range);
std::string DescribeBytes(int32_t byteCount);

/// Upper-case hex without separators.
std::string ToHex(const uint8_t* bytes, size_t count);
inline std::string ToHex(const std::vector<uint8_t>& bytes) {
    return ToHex(bytes.data(), bytes.size());
}

}  // namespace talvex::cli
