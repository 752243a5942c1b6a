#pragma once
// One measurement report as a row of monitor's output: a host timestamp (UTC, ISO 8601 with
// milliseconds) and every decoded field, as CSV or as one JSON object per line (same names).

#include <chrono>
#include <cstdint>
#include <string>

#include "Reader.h"

namespace talvex::cli {

/// A decoded report with the host time it was read at.
struct ReportSample {
    std::string timestamp;
    int16_t channel = 0;
    int16_t b20Temp = 0;
    int16_t paTemp = 0;
    SnrRecord record{};
};

inline constexpr const char* kCsvHeader =
    "timestamp,channel,b20Temp,paTemp,inventoryCount,sofOkCount,uidOkCount,collisionCount,"
    "sofErrorCount,noise,sl,signal";

/// "2026-12-22T00:10:08.123Z"
std::string FormatTimestamp(std::chrono::system_clock::time_point time);

std::string FormatCsvRow(const ReportSample& sample);
std::string FormatJsonRow(const ReportSample& sample);

}  // namespace talvex::cli
