#pragma once
// Running figures of a monitored test for the status line: total reports, reports per second
// since the previous line, the UID success rate of the latest report (as the SNR view words
// it) and the gaps in inventoryCount, which counts one per report and so doubles as a
// sequence number.

#include <cstdint>
#include <string>

#include "Reader.h"

namespace talvex::cli {

class MonitorStats {
  public:
    void Add(const SnrRecord& record);

    uint64_t Total() const { return total_; }
    /// Places where inventoryCount did not follow its predecessor by exactly one.
    uint64_t Gaps() const { return gaps_; }
    /// Reports missing across those gaps (forward jumps only).
    uint64_t Missing() const { return missing_; }
    /// uidOkCount / inventoryCount of the latest report in hundredths of a percent, 0 to 10000.
    int64_t SuccessHundredths() const;

    /// "20.0 reports/s, total 140, UID success 95.00%, gaps 0" for the time since the previous
    /// call (elapsedMs), which starts the next interval.
    std::string StatusLine(uint32_t elapsedMs);
    /// "140 rows written, 0 gaps (0 reports missing) in inventoryCount, 7.0 s" for a run of
    /// elapsedSeconds.
    std::string Summary(double elapsedSeconds) const;

  private:
    uint64_t total_ = 0;
    uint64_t totalAtLastLine_ = 0;
    uint64_t gaps_ = 0;
    uint64_t missing_ = 0;
    bool haveLast_ = false;
    SnrRecord last_{};
};

}  // namespace talvex::cli
