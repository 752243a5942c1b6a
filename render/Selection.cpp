// The stretch of the recording that the pictures show.

#include "Selection.h"

#include <charconv>
#include <regex>
#include <utility>

namespace talvex::render {
namespace {

// The part of timestamp that compares with bound: as long as the bound's text.
std::string_view Key(const std::string& timestamp, const Bound& bound) {
    // A view into the caller's string, valid only while that string lives. For a bound of "00:27",
    // "2026-12-22T00:27:00.383Z" is cut to "00:27:00.383Z" and then to "00:27".
    std::string_view key(timestamp);
    if (bound.timeOfDay) {
        const size_t t = key.find('T');
        // Without a 'T' the key is empty and sorts before every time of day, so such a report
        // neither reaches a from bound nor passes a to bound.
        key = t == std::string_view::npos ? std::string_view() : key.substr(t + 1);
    }
    return key.substr(0, bound.time.size());
}

}  // namespace

std::optional<Bound> ParseBound(const std::string& text, std::string* error) {
    static const std::regex kTimestamp(R"(\d{4}-\d{2}-\d{2}(T\d{2}(:\d{2}(:\d{2}(\.\d+)?)?)?)?Z?)");
    static const std::regex kTimeOfDay(R"(\d{2}:\d{2}(:\d{2}(\.\d+)?)?)");
    Bound bound;
    // Text of digits alone is taken as a report number, so "0027" is report 27 and not a time.
    // Zero, or a number too large for int64_t, falls through to the error, as row 0 marks a time
    // bound.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        const auto [end, failure] =
            std::from_chars(text.data(), text.data() + text.size(), bound.row);
        if (failure == std::errc() && bound.row > 0) return bound;
    } else if (std::regex_match(text, kTimeOfDay)) {
        bound.time = text;
        bound.timeOfDay = true;
        return bound;
    } else if (std::regex_match(text, kTimestamp)) {
        // A kept 'Z' would spoil the prefix match: "2026-12-22T00:27Z" would set its 'Z' against
        // the ':' that follows the minutes in a logged timestamp.
        bound.time = text.back() == 'Z' ? text.substr(0, text.size() - 1) : text;
        return bound;
    }
    *error = "'" + text +
             "' is not a report number (1 or more) or a time (2026-12-22T00:27:00.383Z or "
             "00:27:00, possibly cut short)";
    return std::nullopt;
}

Selection::Selection(std::optional<Bound> from, std::optional<Bound> to, BatchSink sink)
    : m_from(std::move(from)), m_to(std::move(to)), m_sink(std::move(sink)) {}

bool Selection::Started(int64_t row, const std::string& timestamp) const {
    if (!m_from) return true;
    if (m_from->row > 0) return row >= m_from->row;
    // Comparing text gives time order because the fields have fixed widths, are padded with zeros
    // and run from largest to smallest.
    return Key(timestamp, *m_from) >= m_from->time;
}

bool Selection::Ended(int64_t row, const std::string& timestamp) const {
    if (!m_to) return false;
    if (m_to->row > 0) return row > m_to->row;
    // With a bound of "00:27", a report at 00:27:59 has the key "00:27" and is still included; one
    // at 00:28:00 is past the end.
    return Key(timestamp, *m_to) > m_to->time;
}

void Selection::Add(const ReportBatch& batch) {
    const bool timeBound = (m_from && m_from->row == 0) || (m_to && m_to->row == 0);
    if (timeBound && batch.timestamp.empty()) m_timeWithoutTimestamps = true;
    ReportBatch passed;
    passed.timestamp = batch.timestamp;
    for (int i = 0; i < batch.count; ++i) {
        // Dropped reports count too, so row numbers refer to the whole input and run on across
        // batches. With bounds 3 and 12 and batches of ten, the first batch passes rows 3 to 10
        // into slots 0 to 7, the second rows 11 and 12.
        const int64_t row = ++m_row;
        if (!Started(row, batch.timestamp) || Ended(row, batch.timestamp)) continue;
        const auto from = static_cast<size_t>(i);
        const auto to = static_cast<size_t>(passed.count++);
        passed.records[to] = batch.records[from];
        passed.channel[to] = batch.channel[from];
        passed.b20Temp[to] = batch.b20Temp[from];
        passed.paTemp[to] = batch.paTemp[from];
        if (m_summary.rows++ == 0) {
            m_summary.firstRow = row;
            m_summary.firstTime = batch.timestamp;
        }
        m_summary.lastRow = row;
        m_summary.lastTime = batch.timestamp;
    }
    // A batch with nothing selected is not handed on, so the sink never sees an empty one.
    if (passed.count > 0) m_sink(passed);
}

}  // namespace talvex::render
