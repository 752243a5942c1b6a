#pragma once
// Running figures of a monitored test for the status line: total reports, reports per second
// since the previous line, the UID success rate of the latest report (as the SNR view words
// it) and the gaps in inventoryCount, which counts one per report and so doubles as a
// sequence number. A count that goes down is the reader starting its count again (a power
// cycle, a reset): not a gap, since how many reports were missed is then unknown.

#include <cstdint>
#include <string>

#include "Reader.h"

namespace talvex::cli {

class MonitorStats {
  public:
    void Add(const SnrRecord& record);
    /// The device came back after it had gone.
    void AddReconnect() { ++m_reconnects; }
    /// Time without data while the device was away (or absent at the start).
    void AddTimeWithoutData(double seconds) { m_secondsWithoutData += seconds; }

    uint64_t Total() const { return m_total; }
    /// Places where inventoryCount went up by other than one (or stayed the same).
    uint64_t Gaps() const { return m_gaps; }
    /// Reports missing across those gaps.
    uint64_t Missing() const { return m_missing; }
    /// Places where inventoryCount went down: the reader restarted its count.
    uint64_t Restarts() const { return m_restarts; }
    /// uidOkCount / inventoryCount of the latest report in hundredths of a percent, 0 to 10000.
    int64_t SuccessHundredths() const;

    /// "20.0 reports/s, total 140, UID success 95.00%, gaps 0 (0 missing)" for the time since
    /// the previous call (elapsedMs), which starts the next interval; restarts, when there
    /// were any, follow.
    std::string StatusLine(uint32_t elapsedMs);
    /// "140 rows written, 0 gaps (0 reports missing) in inventoryCount, 7.0 s" for a run of
    /// elapsedSeconds; restarts of the reader's count, reconnects and the time without data
    /// come before the time when there were any.
    std::string Summary(double elapsedSeconds) const;

  private:
    uint64_t m_total = 0;
    uint64_t m_totalAtLastLine = 0;
    uint64_t m_gaps = 0;
    uint64_t m_missing = 0;
    uint64_t m_restarts = 0;
    uint64_t m_reconnects = 0;
    double m_secondsWithoutData = 0;
    bool m_haveLast = false;
    SnrRecord m_last{};
};

}  // namespace talvex::cli
