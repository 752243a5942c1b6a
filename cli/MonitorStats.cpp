// Figures of the monitor's status line.

#include "MonitorStats.h"

#include <cstdio>

namespace talvex::cli {

void MonitorStats::Add(const SnrRecord& record) {
    if (haveLast_) {
        const int64_t step = int64_t{record.inventoryCount} - int64_t{last_.inventoryCount};
        if (step != 1) {
            ++gaps_;
            if (step > 1) missing_ += static_cast<uint64_t>(step - 1);
        }
    }
    last_ = record;
    haveLast_ = true;
    ++total_;
}

int64_t MonitorStats::SuccessHundredths() const {
    constexpr int64_t kAll = 10000;
    if (!haveLast_ || last_.inventoryCount <= 0) return 0;
    if (last_.uidOkCount >= last_.inventoryCount) return kAll;
    if (last_.uidOkCount <= 0) return 0;
    return int64_t{last_.uidOkCount} * kAll / last_.inventoryCount;
}

std::string MonitorStats::StatusLine(uint32_t elapsedMs) {
    const uint64_t reports = total_ - totalAtLastLine_;
    totalAtLastLine_ = total_;
    const double perSecond = elapsedMs == 0 ? 0.0 : 1000.0 * double(reports) / elapsedMs;
    const int64_t rate = SuccessHundredths();
    char text[160];
    std::snprintf(text, sizeof text,
                  "%.1f reports/s, total %llu, UID success %lld.%02lld%%, gaps %llu (%llu missing)",
                  perSecond, static_cast<unsigned long long>(total_),
                  static_cast<long long>(rate / 100), static_cast<long long>(rate % 100),
                  static_cast<unsigned long long>(gaps_),
                  static_cast<unsigned long long>(missing_));
    return text;
}

std::string MonitorStats::Summary(double elapsedSeconds) const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%llu rows written, %llu gaps (%llu reports missing) in inventoryCount, %.1f s",
                  static_cast<unsigned long long>(total_), static_cast<unsigned long long>(gaps_),
                  static_cast<unsigned long long>(missing_), elapsedSeconds);
    return text;
}

}  // namespace talvex::cli
