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

void MonitorStats::Add(const SnrRecord& record) {
    if (haveLast_) {
        const int64_t step = int64_t{record.inventoryCount} - int64_t{last_.inventoryCount};
        if (step < 0) {
            ++restarts_;
        } else if (step != 1) {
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
                  perSecond, Count{total_}, static_cast<long long>(rate / 100),
                  static_cast<long long>(rate % 100), Count{gaps_}, Count{missing_});
    std::string line = text;
    if (restarts_ > 0) line += ", count restarted " + Counted(restarts_, "time", "times");
    return line;
}

std::string MonitorStats::Summary(double elapsedSeconds) const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%llu rows written, %llu gaps (%llu reports missing) in inventoryCount",
                  Count{total_}, Count{gaps_}, Count{missing_});
    std::string line = text;
    if (restarts_ > 0) {
        line += ", reader restarted its count " + Counted(restarts_, "time", "times") +
                " (missing unknown)";
    }
    if (reconnects_ > 0 || secondsWithoutData_ > 0) {
        std::snprintf(text, sizeof text, ", %s, %.1f s without data",
                      Counted(reconnects_, "reconnect", "reconnects").c_str(), secondsWithoutData_);
        line += text;
    }
    std::snprintf(text, sizeof text, ", %.1f s", elapsedSeconds);
    return line + text;
}

}  // namespace talvex::cli
