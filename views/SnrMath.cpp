// SNR bars, success rate and read-out texts.

#include "SnrMath.h"

#include <algorithm>

#include "ViewText.h"

namespace talvex::views {

namespace {

// Turns one report into the pixel heights of its bars and into the read-out line. ComputeSnrColumn
// scales and clamps the readings; the read-out functions put a point text before the counters and
// success rate that CountersText formats. Nothing is kept between calls.
int BarPixels(uint32_t reading) {
    return static_cast<int>(ReadingMillivolts(reading) / 10u);
}

int ClampBar(int pixels) {
    return pixels > kSnrBarLimit ? kSnrBarLimit - 1 : pixels;
}

// One pass over the text for all seven numbers (a chain of arg() calls copies and scans it once
// per number): the counters change with every report.
QString CountersText(const SnrRecord& latest, const QString& format) {
    const SuccessRate rate = ComputeSuccessRate(latest.inventoryCount, latest.uidOkCount);
    constexpr int kHundredthsWidth = 2;
    return format.arg(QString::number(latest.inventoryCount), QString::number(latest.sofOkCount),
                      QString::number(latest.sofErrorCount), QString::number(latest.uidOkCount),
                      QString::number(latest.collisionCount), QString::number(rate.percent),
                      QString::number(rate.hundredths).rightJustified(kHundredthsWidth, u'0'));
}

}  // namespace

const char* const kSnrCountersText = QT_TRANSLATE_NOOP(
    "TalvexSnr", "盘点%1次，SOF成功%2次，SOF错误%3次，读Uid成功%4次，冲突%5次 成功率%6.%7%");

SnrColumn ComputeSnrColumn(const SnrRecord& record) {
    int n = BarPixels(record.noise);
    // A noise reading below 13 is under 10 mV and gives 0 px, which leaves the column empty
    // however strong the signal is.
    if (n == 0) return {false, 0, 0, 0};
    const int s = ClampBar(BarPixels(record.signal));
    n = ClampBar(n);
    // Widened before the multiplication so that sl * 25 cannot overflow 32 bits.
    int64_t c = static_cast<int64_t>(record.sl) * 25 / 100;
    // Uses the clamped n: with n = 160 and sl = 100, c = 25 would end at 185 and is cut to 14.
    // With n = 175 a positive c becomes -1, which the painter skips.
    if (n + c > kSnrBarLimit) c = kSnrBarLimit - 1 - n;
    if (c > kSlLimit) c = kSlLimit - 1;
    return {true, n, s, static_cast<int>(c)};
}

SuccessRate ComputeSuccessRate(int32_t inventoryCount, int32_t uidOkCount) {
    // Tested first, as the divisions below need a non-zero count.
    if (inventoryCount == 0) return {0, 0};
    if (uidOkCount >= inventoryCount) return {100, 0};
    const int64_t uids = uidOkCount;
    // Both parts are cut, not rounded: 2 of 3 gives 200 / 3 = 66 and 6666 % 100 = 66, shown as
    // 66.66.
    return {uids * 100 / inventoryCount, (uids * 10000 / inventoryCount) % 100};
}

QString SnrCursorReadout(const SnrRecord& at, const SnrRecord& latest,
                         const QString& countersFormat) {
    // The counters are appended afterwards, so the percent sign in their text never passes through
    // asprintf as a format.
    return QString::asprintf(
               "Point:S_%dmv N_%dmv SL_%d    ", static_cast<int>(ReadingMillivolts(at.signal)),
               static_cast<int>(ReadingMillivolts(at.noise)), static_cast<int>(at.sl)) +
           CountersText(latest, countersFormat);
}

QString SnrIdleReadout(const SnrRecord& latest, const QString& countersFormat) {
    return QStringLiteral("Point:0000mv    ") + CountersText(latest, countersFormat);
}

QString SnrCursorReadout(const SnrRecord& at, const SnrRecord& latest) {
    return SnrCursorReadout(at, latest, ViewText(kSnrCountersText));
}

QString SnrIdleReadout(const SnrRecord& latest) {
    return SnrIdleReadout(latest, ViewText(kSnrCountersText));
}

}  // namespace talvex::views
