// Number and hex-string arguments: the forms accepted, the ranges per type, the messages.

#include <gtest/gtest.h>

#include <optional>

#include "Arguments.h"
#include "Monitor.h"

namespace talvex::cli {
namespace {

// Pins down how talvexctl turns typed text into numbers, bytes and monitor options, and what it
// says when it cannot. The number cases hand the range of their argument type to one shared
// parser, so a value can be well formed and still be refused. A failed parse comes back as an
// empty optional; the option parser also fills in an error text that names the culprit.
struct NumberCase {
    const char* text;
    ArgKind kind;
    std::optional<int64_t> expected;
};

TEST(Arguments, NumbersInDecimalAndHexWithinTheirTypesRange) {
    // Pairs straddle the limits: 255 passes as U8 and 256 does not, 65535 passes as U16 and
    // 0x10000 does not. The long run of nines exceeds even 64 bits and must be refused, not
    // wrapped into range.
    const NumberCase cases[] = {
        {"0", ArgKind::U8, 0},
        {"255", ArgKind::U8, 255},
        {"0xff", ArgKind::U8, 255},
        {"0XFF", ArgKind::U8, 255},
        {"256", ArgKind::U8, std::nullopt},
        {"-1", ArgKind::U8, std::nullopt},
        {"65535", ArgKind::U16, 65535},
        {"0x10000", ArgKind::U16, std::nullopt},
        {"-2147483648", ArgKind::I32, INT32_MIN},
        {"2147483647", ArgKind::I32, INT32_MAX},
        {"2147483648", ArgKind::I32, std::nullopt},
        {"-0x10", ArgKind::I32, -16},
        {"+7", ArgKind::I32, 7},
        {"007", ArgKind::I32, 7},
        {"99999999999999999999999", ArgKind::I32, std::nullopt},
        {"", ArgKind::I32, std::nullopt},
        {"-", ArgKind::I32, std::nullopt},
        {"0x", ArgKind::I32, std::nullopt},
        {"12a", ArgKind::I32, std::nullopt},
        {"0x1g", ArgKind::I32, std::nullopt},
        {" 1", ArgKind::I32, std::nullopt},
        {"1.5", ArgKind::I32, std::nullopt},
    };
    for (const NumberCase& c : cases) {
        // The quotes make the empty string and the leading blank visible in a failure message.
        EXPECT_EQ(ParseNumber(c.text, RangeOf(c.kind)), c.expected) << "'" << c.text << "'";
    }
}

TEST(Arguments, HexStringsWithoutSeparators) {
    EXPECT_EQ(ParseHex("E00401aB"), (std::vector<uint8_t>{0xE0, 0x04, 0x01, 0xAB}));
    // No digits at all is a valid, empty byte list, which differs from the empty optional that the
    // strings below must give.
    EXPECT_EQ(ParseHex(""), std::vector<uint8_t>{});
    // E0040 fails for its odd number of digits; the 0x prefix is accepted for numbers only.
    for (const char* bad : {"E0040", "E0 04", "E0:04", "0xE004", "zz"}) {
        EXPECT_EQ(ParseHex(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(ToHex(std::vector<uint8_t>{0x00, 0x0F, 0xA5}), "000FA5");
}

TEST(Arguments, MessagesNameTheAcceptedForm) {
    EXPECT_EQ(DescribeNumber(RangeOf(ArgKind::U8)), "a number 0 to 255 (decimal or 0x-hex)");
    EXPECT_EQ(DescribeBytes(8), "8 bytes as 16 hex digits without separators");
}

TEST(MonitorOptions, ParsesLimitsAndFormat) {
    std::string error;
    const auto options =
        ParseMonitorOptions({"--duration", "1.5", "--count", "0x14", "--format", "jsonl"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->durationSeconds, 1.5);
    // 0x14 is 20: the count takes hex just as the number arguments do.
    EXPECT_EQ(options->count, 20u);
    EXPECT_EQ(options->format, RowFormat::JsonLines);
    EXPECT_FALSE(options->reconnect || options->quiet);
    const auto flags = ParseMonitorOptions({"--reconnect", "--quiet"}, &error);
    ASSERT_TRUE(flags) << error;
    EXPECT_TRUE(flags->reconnect && flags->quiet);

    const auto defaults = ParseMonitorOptions({}, &error);
    ASSERT_TRUE(defaults);
    // Both limits are optionals, so this tests that neither was set, not that they are zero.
    EXPECT_FALSE(defaults->durationSeconds || defaults->count);
    EXPECT_EQ(defaults->format, RowFormat::Csv);
}

TEST(MonitorOptions, RejectsBadValuesWithTheOptionsName) {
    // 4294967296 is one past the largest 32-bit count. The last three rows are an option without
    // its value, an unknown option and a word that is no option.
    const std::vector<std::vector<std::string>> bad = {
        {"--count", "0"},
        {"--count", "-3"},
        {"--count", "4294967296"},
        {"--duration", "0"},
        {"--duration", "-1"},
        {"--duration", "nan"},
        {"--duration", "5s"},
        {"--format", "xml"},
        {"--count"},
        {"--verbose"},
        {"20"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(ParseMonitorOptions(args, &error)) << args[0];
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace talvex::cli
