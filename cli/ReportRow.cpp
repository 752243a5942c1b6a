// CSV and JSON-lines rows of measurement reports.

#include "ReportRow.h"

#include <cstdio>

namespace talvex::cli {
namespace {

// The field names of kCsvHeader after the timestamp, in its order, with their values.
struct Field {
    const char* name;
    // Wide enough for the 16-bit readings and the counters alike, so one visitor can format them
    // all.
    int64_t value;
};

// Feeds both row formats from one list. CSV writes the values without names, so this order has to
// stay in step with kCsvHeader; a field added here needs its column there too.
template <typename Visit>
void ForEachField(const ReportSample& s, Visit&& visit) {
    const SnrRecord& r = s.record;
    const Field fields[] = {
        {"channel", s.channel},
        {"b20Temp", s.b20Temp},
        {"paTemp", s.paTemp},
        {"inventoryCount", r.inventoryCount},
        {"sofOkCount", r.sofOkCount},
        {"uidOkCount", r.uidOkCount},
        {"collisionCount", r.collisionCount},
        {"sofErrorCount", r.sofErrorCount},
        {"noise", r.noise},
        {"sl", r.sl},
        {"signal", r.signal},
    };
    for (const Field& f : fields) visit(f);
}

}  // namespace

std::string FormatTimestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Cuts to the millisecond instead of rounding, so 8.1239 s prints as 08.123 and never spills
    // into the next second.
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    // Subtracting the start of the day leaves the time since midnight UTC, which splits into
    // hours, minutes, seconds and milliseconds.
    const hh_mm_ss clock{ms - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  int(clock.subseconds().count()));
    return text;
}

// Returns the row without a line end. Nothing is quoted, which works because the values are
// integers and a timestamp from FormatTimestamp contains no comma.
std::string FormatCsvRow(const ReportSample& sample) {
    std::string row = sample.timestamp;
    ForEachField(sample, [&](const Field& f) { row += "," + std::to_string(f.value); });
    return row;
}

std::string FormatJsonRow(const ReportSample& sample) {
    // The timestamp goes in unescaped, so it must hold no quote or backslash, as is true of what
    // FormatTimestamp returns.
    std::string row = "{\"timestamp\":\"" + sample.timestamp + "\"";
    ForEachField(sample, [&](const Field& f) {
        row += ",\"" + std::string(f.name) + "\":" + std::to_string(f.value);
    });
    return row + "}";
}

}  // namespace talvex::cli
