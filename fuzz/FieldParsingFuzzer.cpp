// The window's number fields: arbitrary text (UTF-8 decoded) through the signed and unsigned
// readers, compared with a plain reference reading: the first 31 characters, blanks or tabs
// around, an optional sign (no minus for the unsigned field), at least one digit, a value that
// fits the field's 32-bit type. A refused text leaves the value as it was.

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

#include "FieldParsing.h"
#include "FuzzSupport.h"

using namespace talvex::fuzz;
using talvex::app::kFieldReadLength;

namespace {

std::optional<int64_t> Reference(const QString& full, bool allowMinus, int64_t min, int64_t max) {
    const QString text = full.left(kFieldReadLength);
    qsizetype i = 0;
    qsizetype end = text.size();
    auto blank = [&](qsizetype k) { return text[k] == u' ' || text[k] == u'\t'; };
    while (i < end && blank(i)) ++i;
    while (end > i && blank(end - 1)) --end;
    bool negative = false;
    if (i < end && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        if (negative && !allowMinus) return std::nullopt;
        ++i;
    }
    if (i == end) return std::nullopt;
    int64_t magnitude = 0;
    for (; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        if (magnitude > max + 1) return std::nullopt;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    constexpr int32_t kSignedUnset = -123456;
    int32_t s = kSignedUnset;
    const bool signedOk = talvex::app::ParseSignedField(text, &s);
    const auto signedRef = Reference(text, true, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max());
    Require(signedOk == signedRef.has_value(), "signed field accepts as the reference");
    Require(signedOk ? s == *signedRef : s == kSignedUnset, "signed field value");

    constexpr uint32_t kUnsignedUnset = 777;
    uint32_t u = kUnsignedUnset;
    const bool unsignedOk = talvex::app::ParseUnsignedField(text, &u);
    const auto unsignedRef = Reference(text, false, 0, std::numeric_limits<uint32_t>::max());
    Require(unsignedOk == unsignedRef.has_value(), "unsigned field accepts as the reference");
    Require(unsignedOk ? u == *unsignedRef : u == kUnsignedUnset, "unsigned field value");
    return 0;
}
