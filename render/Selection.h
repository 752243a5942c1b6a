#pragma once
// The stretch of a recording that talvex-render draws (--from, --to), and what it holds.
//
// A bound is a report number (1 is the first report of the input) or a time: a whole timestamp
// as logged ("2026-12-22T00:27:00.383Z") or its time of day ("00:27", "00:27:00.5"), either
// possibly cut short. A time matches the timestamps that begin with it at its own precision:
// --from 00:27 starts at the first report of 00:27, --to 00:27 ends with the last one. A time of
// day compares with the time part of each timestamp, so it suits a recording within one UTC day.

#include <cstdint>
#include <optional>
#include <string>

#include "ReportInput.h"

namespace talvex::render {

struct Bound {
    int64_t row = 0;   // > 0: a report number
    std::string time;  // else a time, as given
    bool timeOfDay = false;
};

/// The bound in text, or nullopt with the reason in *error.
std::optional<Bound> ParseBound(const std::string& text, std::string* error);

/// What the pictures show: for the PNG text chunks and the messages.
struct SelectionSummary {
    int64_t rows = 0;  // reports handed on
    int64_t firstRow = 0;
    int64_t lastRow = 0;
    std::string firstTime;  // empty for hex frames
    std::string lastTime;
};

/// Passes on the reports from `from` to `to` (both included; either may be absent), split where
/// a batch crosses a bound, and sums up what it passed.
class Selection {
  public:
    Selection(std::optional<Bound> from, std::optional<Bound> to, BatchSink sink);

    void Add(const ReportBatch& batch);
    const SelectionSummary& Summary() const { return m_summary; }
    /// True when a bound is a time and the input has no timestamps (hex frames).
    bool TimeWithoutTimestamps() const { return m_timeWithoutTimestamps; }

  private:
    bool Started(int64_t row, const std::string& timestamp) const;
    bool Ended(int64_t row, const std::string& timestamp) const;

    std::optional<Bound> m_from;
    std::optional<Bound> m_to;
    BatchSink m_sink;
    int64_t m_row = 0;  // reports seen so far
    SelectionSummary m_summary;
    bool m_timeWithoutTimestamps = false;
};

}  // namespace talvex::render
