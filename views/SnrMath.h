#pragma once
// The SNR view's arithmetic and texts, as pure functions.
//
// Readings are raw 16-bit converter values: millivolts = reading * 3300 >> 12 (unsigned 32-bit,
// as the reading arrives), bar pixels = millivolts / 10. SL pixels = sl * 25 / 100.
// Clamps: a bar above 175 px is drawn as 174 (exactly 175 stays); an SL segment that would end
// above 175 px is cut to 174 - n, then one above 25 px becomes 24.
// Success rate: UIDs read per inventory as P.QQ percent, computed in 64 bits so that counters
// above 214,748 (where uidOkCount * 10000 leaves 32 bits) still give the right figure.

#include <QString>
#include <cstdint>

#include "FrameGeometry.h"
#include "ReportLayout.h"

namespace talvex::views {

inline constexpr int kSnrBarLimit = 175;  // above it a bar is drawn as kSnrBarLimit - 1
inline constexpr int kSlLimit = 25;       // above it an SL segment is drawn as kSlLimit - 1

/// Millivolts of a noise or signal reading.
constexpr uint32_t ReadingMillivolts(uint32_t reading) {
    return (reading * 3300u) >> 12;
}

/// The three stacked segments of one report, in pixels above the baseline.
struct SnrColumn {
    bool drawn;  // false when the noise bar is 0 px: nothing in the column
    int noise;   // n, yellow from the baseline
    int signal;  // s, cyan from the top of the noise bar (0: none)
    int sl;      // c, red up from the top of the noise bar (<= 0: none)
};

SnrColumn ComputeSnrColumn(const SnrRecord& record);

struct SuccessRate {
    int64_t percent;     // P
    int64_t hundredths;  // Q
};

SuccessRate ComputeSuccessRate(int32_t inventoryCount, int32_t uidOkCount);

/// The counters and rate of the read-outs as written in the source, shown through ViewText.
extern const char* const kSnrCountersText;

/// The read-out with the cursor over the report `at`; counters and rate from `latest`.
QString SnrCursorReadout(const SnrRecord& at, const SnrRecord& latest);
/// The read-out without cross-hair; counters and rate from `latest`.
QString SnrIdleReadout(const SnrRecord& latest);
/// The same with kSnrCountersText already translated (a view formats it on every report).
QString SnrCursorReadout(const SnrRecord& at, const SnrRecord& latest,
                         const QString& countersFormat);
QString SnrIdleReadout(const SnrRecord& latest, const QString& countersFormat);

}  // namespace talvex::views
