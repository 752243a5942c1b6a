// Figures of the monitor's status line and summary.

#include "MonitorStats.h"

#include <cstdio>

namespace talvex::cli {
namespace {

using Count = unsigned long long;

// "1 time", "2 times".
std::string Counted(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Compares each report with the one before it, then makes it the new reference. The first report
// has no predecessor, so it only raises the total and opens no gap, whatever count it carries.
void MonitorStats::Add(const SnrRecord& record) {
    if (m_haveLast) {
        // The difference is taken in 64 bits so that it keeps its sign and cannot wrap. Counts 10
        // then 14 give step 4: one gap, 3 missing. 14 again gives step 0: a gap with nothing
        // missing. 500 then 3 gives a negative step, which counts only as a restart.
        const int64_t step = int64_t{record.inventoryCount} - int64_t{m_last.inventoryCount};
        if (step < 0) {
            ++m_restarts;
        } else if (step != 1) {
            ++m_gaps;
            if (step > 1) m_missing += static_cast<uint64_t>(step - 1);
        }
    }
    m_last = record;
    m_haveLast = true;
    ++m_total;
}

int64_t MonitorStats::SuccessHundredths() const {
    constexpr int64_t kAll = 10000;
    // This test has to come before the division below, which would otherwise divide by zero.
    if (!m_haveLast || m_last.inventoryCount <= 0) return 0;
    if (m_last.uidOkCount >= m_last.inventoryCount) return kAll;
    if (m_last.uidOkCount <= 0) return 0;
    // Multiplying first keeps the fraction that integer division would drop: 19 of 20 gives 190000
    // / 20 = 9500, shown as 95.00%. The rest is cut off, not rounded.
    return int64_t{m_last.uidOkCount} * kAll / m_last.inventoryCount;
}

std::string MonitorStats::StatusLine(uint32_t elapsedMs) {
    // Only reports added since the previous call count towards the rate, so each call uses up its
    // interval: 10 new reports in 500 ms give 20.0 reports/s.
    const uint64_t reports = m_total - m_totalAtLastLine;
    m_totalAtLastLine = m_total;
    const double perSecond = elapsedMs == 0 ? 0.0 : 1000.0 * double(reports) / elapsedMs;
    const int64_t rate = SuccessHundredths();
    char text[160];
    std::snprintf(text, sizeof text,
                  "%.1f reports/s, total %llu, UID success %lld.%02lld%%, gaps %llu (%llu missing)",
                  perSecond, Count{m_total}, static_cast<long long>(rate / 100),
                  static_cast<long long>(rate % 100), Count{m_gaps}, Count{m_missing});
    std::string line = text;
    if (m_restarts > 0) line += ", count restarted " + Counted(m_restarts, "time", "times");
    return line;
}

std::string MonitorStats::Summary(double elapsedSeconds) const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%llu rows written, %llu gaps (%llu reports missing) in inventoryCount",
                  Count{m_total}, Count{m_gaps}, Count{m_missing});
    std::string line = text;
    if (m_restarts > 0) {
        line += ", reader restarted its count " + Counted(m_restarts, "time", "times") +
                " (missing unknown)";
    }
    if (m_reconnects > 0 || m_secondsWithoutData > 0) {
        // The string from Counted lives until the end of this full expression, so its c_str()
        // stays valid during the call. The buffer can be reused because line already holds a copy
        // of the earlier text.
        std::snprintf(text, sizeof text, ", %s, %.1f s without data",
                      Counted(m_reconnects, "reconnect", "reconnects").c_str(),
                      m_secondsWithoutData);
        line += text;
    }
    std::snprintf(text, sizeof text, ", %.1f s", elapsedSeconds);
    return line + text;
}

}  // namespace talvex::cli
