#pragma once
// Small pieces of reading and writing text, shared by the report log's reader, talvexctl's
// arguments, the frame checks' reasons and talvex-render's input.

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace talvex::text {

/// The value of a hex digit (either case), -1 for any other character.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// text without the blanks at either end.
inline std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

/// The low digits hex digits of value, upper case ("7E" for 0x7E and 2 digits); digits 1..4.
inline std::string HexDigits(unsigned value, int digits) {
    char text[16];  // room for any unsigned: the compiler checks the format against it
    std::snprintf(text, sizeof text, "%0*X", digits, value & ((1u << (4 * digits)) - 1u));
    return text;
}

/// value as C writes it in hex: "0x" and its low digits hex digits, upper case.
inline std::string HexText(unsigned value, int digits) {
    return "0x" + HexDigits(value, digits);
}

}  // namespace talvex::text
