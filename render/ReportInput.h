#pragma once
// Reading a logged test for talvex-render: report frames as hex, one per line, the CSV that
// `talvexctl monitor` writes (recognised by its header line), or the JSON lines it writes with
// --format jsonl (recognised by a first line that starts with '{'). A first line that is almost
// the header (a name in another letter case, a column missing or added) is one bad line that
// says what differs, and nothing more is read. Each gives the batches of
// up to ten reports that the window would hand to the views, in file order.
//
// The stream is read line by line and each batch handed on as soon as it is complete, so memory
// stays bounded whatever the file's size: a line keeps at most kMaxLineLength characters (a
// longer one is a bad line), and the first kMaxErrorsKept bad lines are kept with their reason.
// A UTF-8 byte-order mark at the start, blank lines and lines starting with '#' before the first
// frame, header or row are skipped.
//
// Hex lines: the bytes of one whole frame, as pairs of hex digits (blanks between them are
// optional). Blank lines and lines starting with '#' are skipped. Each frame is judged by the
// receiver's own checks (frame::JudgeWholeFrame: start bytes, length byte, command 0x05 in
// request or response form, CRC, a report's size), a refused one named by their fault's text,
// and decoded by ReadReports itself.
// CSV rows and JSON lines: as reportlog reads them; the timestamp is not interpreted. The monitor
// stamps every row of one poll alike, so consecutive rows with the same timestamp form one batch
// (split at ten), which keeps the views' restart points those of the logged test.
// Any bad line is reported with its number; the caller then writes no pictures.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "ReportBatch.h"
#include "ReportLayout.h"

namespace talvex::render {

inline constexpr int kBatchSize = report::kMaxReportsPerPoll;

/// What one poll hands to the views; the timestamp is empty for hex frames.
using report::ReportBatch;

inline constexpr size_t kMaxLineLength = 4096;  // a frame as spaced hex takes 765
inline constexpr size_t kMaxErrorsKept = 100;

/// Takes each batch as soon as it is complete.
using BatchSink = std::function<void(const ReportBatch&)>;

struct ReadOutcome {
    int64_t reports = 0;              // handed on in batches
    std::vector<std::string> errors;  // "line N: reason", in file order, the first ones
    int64_t errorCount = 0;           // all bad lines
};

/// Reads the stream to its end, handing each batch to sink.
ReadOutcome ReadReportStream(std::istream& in, const BatchSink& sink);

struct ReportInput {
    std::vector<ReportBatch> batches;
    std::vector<std::string> errors;  // "line N: reason", in file order
};

/// ReadReportStream with the batches collected.
ReportInput ReadReportInput(std::istream& in);

/// Checks one hex line as a report frame; its bytes into frame. Empty result: good.
std::string CheckReportLine(const std::string& line, std::vector<uint8_t>* frame);

}  // namespace talvex::render
