#pragma once
// One poll's reports, decoded as ReadReports delivers them and handed on together: to the views,
// the log of a test and the pictures.

#include <array>
#include <cstdint>
#include <string>

#include "Reader.h"
#include "ReportLayout.h"

namespace talvex::report {

struct ReportBatch {
    int count = 0;  // 0..kMaxReportsPerPoll
    std::array<SnrRecord, kMaxReportsPerPoll> records{};
    std::array<int16_t, kMaxReportsPerPoll> channel{};
    std::array<int16_t, kMaxReportsPerPoll> b20Temp{};
    std::array<int16_t, kMaxReportsPerPoll> paTemp{};
    std::string timestamp;  // of the poll, as logged; empty where nobody stamped it
};

/// One poll of the report stream; a count from ReadReports outside 0..kMaxReportsPerPoll is
/// taken as 0, so count never exceeds what the arrays were filled with.
ReportBatch ReadBatch(const CReader& reader, PortHandle port);

}  // namespace talvex::report
