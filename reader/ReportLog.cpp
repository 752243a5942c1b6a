// Rows of the report log: formatting, parsing and the flushing writer.

#include "ReportLog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <vector>

#include "TextFields.h"
#include "WholeRows.h"

namespace talvex::reportlog {
namespace {

using text::Trimmed;

// Turns decoded report samples into CSV or JSON text, reads such rows back, and writes a poll's
// rows to a stream. Both directions go through one table of fields, built by Fields over a given
// sample: the formatters read values through its pointers and the parsers store through them, so a
// name, its place and its range cannot differ between writing and reading. The parsers fill a
// local sample and hand it over only once the whole row has passed, returning an empty string or
// the reason for refusal. The writer gathers a poll's rows into one text with the end offset of
// each row, and its first failure stops all later output.
constexpr int kNumberFields = 11;

// The fields of kCsvHeader after the timestamp, in its order; one place for names and ranges.
struct FieldRef {
    // The key in a JSON row and the name in error messages. Exactly one of the three pointers
    // below is set, and which one decides the range a parsed value must fit.
    const char* name;
    int16_t* i16 = nullptr;
    int32_t* i32 = nullptr;
    uint32_t* u32 = nullptr;

    // Widening to 64 bits holds both negative temperatures and unsigned readings above 2147483647
    // unchanged, so one return type serves all three kinds.
    int64_t Value() const {
        if (i16 != nullptr) return *i16;
        if (i32 != nullptr) return *i32;
        return *u32;
    }
};

// The entries point into s, so they are valid only while s lives and stays in place. Their order
// must stay that of kCsvHeader after the timestamp, because CSV rows are written and read by
// position alone.
std::array<FieldRef, kNumberFields> Fields(ReportSample& s) {
    SnrRecord& r = s.record;
    return {{
        {"channel", &s.channel},
        {"b20Temp", &s.b20Temp},
        {"paTemp", &s.paTemp},
        {"inventoryCount", nullptr, &r.inventoryCount},
        {"sofOkCount", nullptr, &r.sofOkCount},
        {"uidOkCount", nullptr, &r.uidOkCount},
        {"collisionCount", nullptr, &r.collisionCount},
        {"sofErrorCount", nullptr, &r.sofErrorCount},
        {"noise", nullptr, nullptr, &r.noise},
        {"sl", nullptr, nullptr, &r.sl},
        {"signal", nullptr, nullptr, &r.signal},
    }};
}

template <typename T>
bool StoreIfInRange(int64_t wide, T* out) {
    // Compared in 64 bits before narrowing, so nothing wraps: 40000 is refused for a 16-bit field
    // and -1 for an unsigned one, with *out left as it was.
    if (wide < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        wide > static_cast<int64_t>(std::numeric_limits<T>::max())) {
        return false;
    }
    *out = static_cast<T>(wide);
    return true;
}

// A decimal integer that fits the field; false otherwise.
bool ParseField(std::string_view text, const FieldRef& field) {
    text = Trimmed(text);
    int64_t wide = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, wide);
    // from_chars stops at the first character that is no digit, so "12x" yields 12 with ptr before
    // the end; requiring ptr to reach the end refuses it. A number too large even for 64 bits
    // comes back as an error in ec.
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    if (field.i16 != nullptr) return StoreIfInRange(wide, field.i16);
    if (field.i32 != nullptr) return StoreIfInRange(wide, field.i32);
    return StoreIfInRange(wide, field.u32);
}

std::string NotANumber(const FieldRef& field) {
    return std::string("field ") + field.name + " is not a number in range";
}

// The JSON reader: just the flat object FormatJsonRow writes.
class JsonCursor {
  public:
    // Keeps a view, not a copy: the text must outlive the cursor.
    explicit JsonCursor(std::string_view text) : m_text(text) {}

    void SkipBlanks() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
            ++m_pos;
        }
    }
    // On a mismatch only blanks are consumed, so a caller can try one character and then another
    // at the same place.
    bool Take(char c) {
        SkipBlanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    // A string without escapes (the log writes none).
    bool String(std::string* out) {
        if (!Take('"')) return false;
        const size_t close = m_text.find('"', m_pos);
        if (close == std::string_view::npos) return false;
        const std::string_view body = m_text.substr(m_pos, close - m_pos);
        // An escaped quote would have ended the search above too early, so a body with a backslash
        // is refused rather than cut short.
        if (body.find('\\') != std::string_view::npos) return false;
        out->assign(body);
        m_pos = close + 1;
        return true;
    }
    // May return an empty text or a lone "-", which ParseField then refuses. For 1.5 it returns
    // "1" and leaves ".5", on which ParseJsonRow fails when it looks for the next comma.
    std::string_view NumberText() {
        SkipBlanks();
        const size_t begin = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '-') ++m_pos;
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            ++m_pos;
        }
        return m_text.substr(begin, m_pos - begin);
    }
    bool AtEnd() {
        SkipBlanks();
        return m_pos == m_text.size();
    }

  private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// The pieces are views into line. An empty line gives one empty piece, and "a," gives two, so the
// count is always one more than the commas.
std::vector<std::string_view> SplitAtCommas(std::string_view line) {
    std::vector<std::string_view> texts;
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        // For the last piece comma is npos; the huge length is cut by substr to what remains.
        texts.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return texts;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// What a header line of names differs by from the log's: names in another letter case, names
// the log does not have, its names missing; else the columns' order.
std::string HeaderDifferences(const std::vector<std::string_view>& names,
                              const std::vector<std::string_view>& expected) {
    std::vector<std::string> found;
    // The index of the first name equal in any letter case, or the list's size when there is none.
    // Since case is ignored, a column spelled 'SL' is reported once as differing and not again as
    // missing.
    const auto position = [](const std::vector<std::string_view>& list, std::string_view name) {
        return static_cast<size_t>(
            std::find_if(list.begin(), list.end(),
                         [name](std::string_view e) { return SameLetters(name, e); }) -
            list.begin());
    };
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t at = position(expected, names[i]);
        if (at == expected.size()) {
            found.push_back(Quoted(names[i]) + " is not a column of the log");
        } else if (names[i] != expected[at]) {
            found.push_back("column " + std::to_string(i + 1) + " is " + Quoted(names[i]) +
                            ", the log's is " + Quoted(expected[at]));
        }
    }
    for (const std::string_view name : expected) {
        if (position(names, name) == names.size()) found.push_back(Quoted(name) + " missing");
    }
    if (found.empty()) found.push_back("the columns are in another order");
    std::string text;
    for (const std::string& f : found) text += (text.empty() ? "" : "; ") + f;
    return text;
}

}  // namespace

std::string FormatTimestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps the time of day from going negative before 1970: 1.5
    // seconds before the epoch becomes 1969-12-31T23:59:58.500Z.
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss clock{ms - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  int(clock.subseconds().count()));
    return text;
}

std::string FormatCsvRow(const ReportSample& sample) {
    // Fields needs a sample it may point into for writing, hence a copy of the const one; nothing
    // is changed through it.
    ReportSample copy = sample;
    std::string row = sample.timestamp;
    for (const FieldRef& f : Fields(copy)) row += "," + std::to_string(f.Value());
    return row;
}

std::string FormatJsonRow(const ReportSample& sample) {
    ReportSample copy = sample;
    std::string row = "{\"timestamp\":\"" + sample.timestamp + "\"";
    for (const FieldRef& f : Fields(copy)) {
        row += ",\"" + std::string(f.name) + "\":" + std::to_string(f.Value());
    }
    return row + "}";
}

std::string FormatRow(const ReportSample& sample, RowFormat format) {
    return format == RowFormat::Csv ? FormatCsvRow(sample) : FormatJsonRow(sample);
}

HeaderMatch MatchCsvHeader(std::string_view line, std::string* difference) {
    std::vector<std::string_view> names;
    for (const std::string_view name : SplitAtCommas(line)) names.push_back(Trimmed(name));
    const std::vector<std::string_view> expected = SplitAtCommas(kCsvHeader);
    if (names == expected) return HeaderMatch::Header;
    const auto known = [&expected](std::string_view name) {
        return std::any_of(expected.begin(), expected.end(),
                           [name](std::string_view e) { return SameLetters(name, e); });
    };
    // A lone word or a row of numbers shares no column name and is no header. *difference is
    // written only past this point, for a near header.
    if (names.size() < 2 || std::none_of(names.begin(), names.end(), known)) {
        return HeaderMatch::NotAHeader;
    }
    *difference = HeaderDifferences(names, expected);
    return HeaderMatch::NearHeader;
}

std::string ParseCsvRow(std::string_view line, ReportSample* sample) {
    const std::vector<std::string_view> texts = SplitAtCommas(line);
    if (texts.size() != kNumberFields + 1) {
        return "expected " + std::to_string(kNumberFields + 1) + " fields, found " +
               std::to_string(texts.size());
    }
    // Parsed apart from *sample, so a row refused at a late field leaves the caller's sample
    // untouched.
    ReportSample parsed;
    parsed.timestamp = Trimmed(texts[0]);
    const auto fields = Fields(parsed);
    for (size_t i = 0; i < fields.size(); ++i) {
        // texts[0] is the timestamp, so field i stands in piece i + 1.
        if (!ParseField(texts[i + 1], fields[i])) return NotANumber(fields[i]);
    }
    *sample = parsed;
    return {};
}

std::string ParseJsonRow(std::string_view line, ReportSample* sample) {
    ReportSample parsed;
    const auto fields = Fields(parsed);
    std::vector<bool> seen(fields.size() + 1, false);  // the timestamp last
    JsonCursor cursor(line);
    if (!cursor.Take('{')) return "not a JSON object";
    // The closing brace is tried before each member and a comma is demanded before all but the
    // first. So "{}" leaves the loop at once and fails below as missing "channel", while a comma
    // before the brace fails because a name must follow it.
    for (bool first = true; !cursor.Take('}'); first = false) {
        std::string name;
        if ((!first && !cursor.Take(',')) || !cursor.String(&name) || !cursor.Take(':')) {
            return "not a JSON object of the report log";
        }
        size_t index = 0;
        while (index < fields.size() && name != fields[index].name) ++index;
        if (name != "timestamp" && index == fields.size()) return "unknown name \"" + name + "\"";
        if (seen[index]) return "\"" + name + "\" given twice";
        seen[index] = true;
        // An index one past the fields can only mean the timestamp here, as unknown names were
        // refused above; it uses the extra last slot of seen.
        if (index == fields.size()) {
            if (!cursor.String(&parsed.timestamp)) return "timestamp is not a string";
        } else if (!ParseField(cursor.NumberText(), fields[index])) {
            return NotANumber(fields[index]);
        }
    }
    if (!cursor.AtEnd()) return "text after the JSON object";
    for (size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) {
            return std::string("missing \"") + (i < fields.size() ? fields[i].name : "timestamp") +
                   "\"";
        }
    }
    *sample = parsed;
    return {};
}

bool ReportLogWriter::WriteHeader() {
    // Without a header to write, the result still reports an earlier failure.
    if (m_format != RowFormat::Csv) return !m_failed;
    const std::string header = std::string(kCsvHeader) + "\n";
    // The header is passed as a single row so that it too is kept whole or not at all; the
    // returned count is dropped, which keeps it out of m_rowsWritten.
    Write(header, {header.size()});
    return !m_failed;
}

bool ReportLogWriter::WritePoll(const report::ReportBatch& poll, int32_t rows) {
    m_lastPollRows = 0;
    std::string batch;
    std::vector<size_t> rowEnds;
    // Limits rows to the entries the poll filled: 12 asked of a poll of 3 gives 3, and a negative
    // number gives 0.
    const auto count = static_cast<size_t>(std::clamp(rows, 0, poll.count));
    for (size_t i = 0; i < count; ++i) {
        batch += FormatRow(
            {poll.timestamp, poll.channel[i], poll.b20Temp[i], poll.paTemp[i], poll.records[i]},
            m_format);
        batch += '\n';
        // Taken after the newline, so each offset marks where a complete line ends.
        rowEnds.push_back(batch.size());
    }
    if (batch.empty()) return !m_failed;
    m_lastPollRows = Write(batch, rowEnds);
    // Counted even when the write failed: if 3 of 5 rows went out whole, the total grows by 3 and
    // the call returns false.
    m_rowsWritten += m_lastPollRows;
    return !m_failed;
}

size_t ReportLogWriter::Write(const std::string& text, const std::vector<size_t>& rowEnds) {
    // Returning here also preserves m_errorNumber as the first failure's.
    if (m_failed) return 0;
    int error = 0;
    const size_t whole = WriteWholeRows(m_out, text, rowEnds, &error);
    if (error != 0) {
        m_failed = true;
        m_errorNumber = error;
    }
    return whole;
}

}  // namespace talvex::reportlog
