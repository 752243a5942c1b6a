// talvexctl's argument readers over arbitrary text: a number it reads lies in its kind's range
// and reads back the same from its decimal form; a hex string it reads writes back as the same
// digits; and any bytes written as hex read back unchanged.

#include <cctype>
#include <string>

#include "Arguments.h"
#include "FuzzSupport.h"

using namespace talvex::cli;
using talvex::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (ArgKind kind : {ArgKind::U8, ArgKind::U16, ArgKind::I32}) {
        const NumberRange range = RangeOf(kind);
        const auto number = ParseNumber(text, range);
        if (!number) continue;
        Require(*number >= range.min && *number <= range.max, "number in range");
        Require(ParseNumber(std::to_string(*number), range) == number, "number reads back");
    }
    if (const auto bytes = ParseHex(text)) {
        std::string upper = text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Require(ToHex(*bytes) == upper, "hex writes back");
    }
    const std::vector<uint8_t> raw(data, data + size);
    Require(ParseHex(ToHex(raw)) == raw, "bytes read back from hex");
    return 0;
}
