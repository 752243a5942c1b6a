#pragma once
// Reading a logged test for talvex-render: report frames as hex, one per line, or the CSV that
// `talvexctl monitor` writes (recognised by its header line). Either gives the batches of up to
// ten reports that the window would hand to the views, in file order.
//
// Hex lines: the bytes of one whole frame, as pairs of hex digits (blanks between them are
// optional). Blank lines and lines starting with '#' are skipped. Each frame is checked as
// ReceiveFrame checks it (start bytes, length byte, command 0x05 in request or response form,
// CRC) and decoded by ReadReports itself, short frames included.
// CSV rows: the timestamp (host time text, not interpreted; it may not contain commas) and
// eleven integers; channel, b20Temp and paTemp must fit 16 bits signed, the counters 32 bits
// signed, the readings 32 bits unsigned. The monitor stamps every row of one poll alike, so
// consecutive rows with the same timestamp form one batch (split at ten), which keeps the
// views' restart points those of the logged test.
// Any bad line is reported with its number; the caller then writes no pictures.

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "Reader.h"
#include "ReportLayout.h"

namespace talvex::render {

inline constexpr int kBatchSize = report::kMaxReportsPerPoll;

/// What one poll hands to the views.
struct ReportBatch {
    int count = 0;
    std::array<SnrRecord, kBatchSize> records{};
    std::array<int16_t, kBatchSize> channel{};
    std::array<int16_t, kBatchSize> b20Temp{};
    std::array<int16_t, kBatchSize> paTemp{};
};

struct ReportInput {
    std::vector<ReportBatch> batches;
    std::vector<std::string> errors;  // "line N: reason", in file order
};

/// Reads the whole stream and decides by its first non-blank line which form it holds.
ReportInput ReadReportInput(std::istream& in);

/// Checks one hex line as a report frame; its bytes into frame. Empty result: good.
std::string CheckReportLine(const std::string& line, std::vector<uint8_t>* frame);

}  // namespace talvex::render
