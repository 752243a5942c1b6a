/*
 * Runs one table of texts through both field parsers and checks the reading each gives. A row
 * holds the expected signed and unsigned result, and nullopt means that parser must refuse the
 * text. The output variables start at a known value, so the test also sees that a refusal leaves
 * them alone.
 */
#include <gtest/gtest.h>

#include <optional>

#include "FieldParsing.h"

namespace talvex::app {
namespace {

// The expected values are 64 bits wide so that one type holds both the negative int32 values and
// the uint32 values above 2147483647.
struct Case {
    const char* text;
    std::optional<int64_t> asSigned;    // nullopt: refused
    std::optional<int64_t> asUnsigned;  // nullopt: refused
};

// The limits come in pairs, the last value taken and the first one refused: 4294967295 is read as
// unsigned while 4294967296 is not, and neither fits a signed field.
const Case kCases[] = {
    {"42", 42, 42},
    {" 42 ", 42, 42},
    {"\t42\t", 42, 42},
    {"  \t 7", 7, 7},
    {"0", 0, 0},
    {"-1", -1, std::nullopt},
    {"  -5", -5, std::nullopt},
    {"+5", 5, 5},
    {"", std::nullopt, std::nullopt},
    {"   ", std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt},
    {"4 2", std::nullopt, std::nullopt},
    {"4a", std::nullopt, std::nullopt},
    {"a4", std::nullopt, std::nullopt},
    {"- 5", std::nullopt, std::nullopt},
    {"4\n", std::nullopt, std::nullopt},
    {"４２", std::nullopt, std::nullopt},  // full-width digits are not decimal digits here
    {"2147483647", 2147483647, 2147483647},
    {"-2147483648", -2147483648LL, std::nullopt},
    {"2147483648", std::nullopt, 2147483648LL},
    {"-2147483649", std::nullopt, std::nullopt},
    {"4294967295", std::nullopt, 4294967295LL},
    {"4294967296", std::nullopt, std::nullopt},
    {"99999999999999999999999", std::nullopt, std::nullopt},
    // Only the first 31 characters count: the 32nd ("x") is never seen...
    {"                             12x", 12, 12},
    // ...and a number cut at the 31st character reads as its first part.
    {"                             1234", 12, 12},
};

TEST(FieldParsing, SignedAndUnsignedReadings) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // No row expects -7, so a parser that returned true without storing a value would be
        // caught too.
        int32_t s = -7;
        const bool signedOk = ParseSignedField(text, &s);
        EXPECT_EQ(signedOk, c.asSigned.has_value());
        if (c.asSigned) {
            EXPECT_EQ(s, *c.asSigned);
        }
        if (!c.asSigned) {
            EXPECT_EQ(s, -7) << "a refused text leaves the value alone";
        }
        uint32_t u = 7;
        const bool unsignedOk = ParseUnsignedField(text, &u);
        EXPECT_EQ(unsignedOk, c.asUnsigned.has_value());
        if (c.asUnsigned) {
            EXPECT_EQ(u, *c.asUnsigned);
        }
        if (!c.asUnsigned) {
            EXPECT_EQ(u, 7u);
        }
    }
}

}  // namespace
}  // namespace talvex::app
