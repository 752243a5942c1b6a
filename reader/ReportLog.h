#pragma once
// The log of a test: one measurement report per row, with the host time (UTC, ISO 8601 with
// milliseconds) of the poll that read it and every decoded field, as CSV under kCsvHeader or as
// one JSON object per line with the same names. talvexctl monitor and the window's recording
// write it; talvex-render reads it back.
//
// Field ranges: channel, b20Temp and paTemp 16 bits signed, the counters 32 bits signed, the
// readings 32 bits unsigned. The timestamp is text the reader does not interpret (no commas,
// no quotes or backslashes).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Reader.h"
#include "ReportBatch.h"
#include "ReportLayout.h"

namespace talvex::reportlog {

/// A decoded report with the host time it was read at.
struct ReportSample {
    std::string timestamp;
    int16_t channel = 0;
    int16_t b20Temp = 0;
    int16_t paTemp = 0;
    SnrRecord record{};
};

enum class RowFormat { Csv, JsonLines };

inline constexpr const char* kCsvHeader =
    "timestamp,channel,b20Temp,paTemp,inventoryCount,sofOkCount,uidOkCount,collisionCount,"
    "sofErrorCount,noise,sl,signal";

/// "2026-12-22T00:10:08.123Z"
std::string FormatTimestamp(std::chrono::system_clock::time_point time);

std::string FormatCsvRow(const ReportSample& sample);
std::string FormatJsonRow(const ReportSample& sample);
std::string FormatRow(const ReportSample& sample, RowFormat format);

/// How a line compares with kCsvHeader.
enum class HeaderMatch {
    Header,      // the header (blanks around the names allowed)
    NearHeader,  // comma-separated names, at least one of them the log's in any letter case
    NotAHeader,
};
/// Compares line with kCsvHeader; for a near header, *difference says what differs ("column 5
/// is 'inventorycount', the log's is 'inventoryCount'; 'sl' missing").
HeaderMatch MatchCsvHeader(std::string_view line, std::string* difference);

/// Reads a row as FormatCsvRow writes it (blanks around fields allowed). "" or the reason.
std::string ParseCsvRow(std::string_view line, ReportSample* sample);
/// Reads a row as FormatJsonRow writes it (blanks between tokens allowed, names in any order,
/// each exactly once). "" or the reason.
std::string ParseJsonRow(std::string_view line, ReportSample* sample);

/// Writes rows to a stream, a whole poll at a time straight to its descriptor (WholeRows.h),
/// and remembers the first failure, after which it writes nothing more. A failed write leaves
/// a regular file ending with its last whole row (or line of the header), whatever the format.
class ReportLogWriter {
  public:
    ReportLogWriter(std::FILE* out, RowFormat format) : m_out(out), m_format(format) {}

    /// The CSV header line; nothing for JSON lines.
    bool WriteHeader();
    /// The first rows reports of one poll (at most its count), stamped alike with its
    /// timestamp; rows may be 0.
    bool WritePoll(const report::ReportBatch& poll, int32_t rows);

    bool Failed() const { return m_failed; }
    /// errno of the failed write.
    int ErrorNumber() const { return m_errorNumber; }
    /// Rows written whole so far (the header not counted).
    uint64_t RowsWritten() const { return m_rowsWritten; }
    /// Rows of the last WritePoll written whole: all of them unless it failed.
    size_t LastPollRows() const { return m_lastPollRows; }

  private:
    size_t Write(const std::string& text, const std::vector<size_t>& rowEnds);

    std::FILE* m_out;
    RowFormat m_format;
    bool m_failed = false;
    int m_errorNumber = 0;
    uint64_t m_rowsWritten = 0;
    size_t m_lastPollRows = 0;
};

}  // namespace talvex::reportlog
