/*
 * Reads decimal integers from field texts with strict syntax and range checks. ReadInteger handles
 * blanks, sign and digits and returns sign and magnitude apart; the two public functions then
 * check the range of their type. They write to value only on success, so a refused text leaves the
 * caller's number unchanged.
 */
#include "FieldParsing.h"

#include <limits>
#include <optional>

namespace talvex::app {
namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

struct Reading {
    bool negative;
    uint64_t magnitude;
};

// Blanks, an optional sign, at least one digit, blanks, the end. Magnitudes above 2^32 stop early.
std::optional<Reading> ReadInteger(const QString& fullText, bool allowMinus) {
    // Cut before parsing, so characters after the 31st cannot make the field fail.
    const QString text = fullText.left(kFieldReadLength);
    constexpr uint64_t kLimit = uint64_t{1} << 32;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && text[i] == u'-') {
        if (!allowMinus) return std::nullopt;
        negative = true;
        ++i;
    } else if (i < n && text[i] == u'+') {
        ++i;
    }
    const qsizetype digitsStart = i;
    uint64_t magnitude = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i].unicode() - u'0');
        // Checked after each digit, so the magnitude is at most 2^32 before the next
        // multiplication and cannot overflow 64 bits. Exactly 2^32 passes here and is refused by
        // the callers.
        if (magnitude > kLimit) return std::nullopt;
        ++i;
    }
    // Refuses empty or blank texts and a lone sign.
    if (i == digitsStart) return std::nullopt;
    while (i < n && IsBlank(text[i])) ++i;
    if (i != n) return std::nullopt;
    return Reading{negative, magnitude};
}

}  // namespace

bool ParseSignedField(const QString& text, int32_t* value) {
    const auto reading = ReadInteger(text, true);
    if (!reading) return false;
    constexpr uint64_t kMaxPositive = std::numeric_limits<int32_t>::max();
    // The negative range reaches one further: -2147483648 is accepted, 2147483648 is not.
    const uint64_t limit = reading->negative ? kMaxPositive + 1 : kMaxPositive;
    if (reading->magnitude > limit) return false;
    // Negated in 64 bits, because 2147483648 does not fit an int32_t.
    const int64_t signedValue = reading->negative ? -static_cast<int64_t>(reading->magnitude)
                                                  : static_cast<int64_t>(reading->magnitude);
    *value = static_cast<int32_t>(signedValue);
    return true;
}

bool ParseUnsignedField(const QString& text, uint32_t* value) {
    const auto reading = ReadInteger(text, false);
    if (!reading || reading->magnitude > std::numeric_limits<uint32_t>::max()) return false;
    *value = static_cast<uint32_t>(reading->magnitude);
    return true;
}

}  // namespace talvex::app
