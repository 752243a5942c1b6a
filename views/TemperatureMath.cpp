// The spike filter read ahead, and the temperature read-out texts.

#include "TemperatureMath.h"

#include "ViewText.h"

namespace talvex::views {

// Works out a spike-filtered entry by replaying the filter from entry 0 without changing the
// samples, and builds the temperature read-out texts.
int16_t FilteredEntry(const int16_t* samples, int count, int k) {
    if (k <= 0 || k >= count) return samples[k];
    int16_t value = samples[0];
    for (int i = 1; i <= k; ++i) {
        const int step = samples[i] - value;
        // For 20, 30, 24 the 30 is skipped, and 24 is accepted against 20.
        if (step <= kSpikeLimit && step >= -kSpikeLimit) value = samples[i];
    }
    return value;
}

QString TemperatureCursorReadout(int16_t value) {
    constexpr int kValueWidth = 3;
    return ViewText(QT_TRANSLATE_NOOP("TalvexSnr", "Point:%1度"))
        .arg(static_cast<int>(value), kValueWidth);
}

QString TemperatureIdleReadout() {
    return ViewText(QT_TRANSLATE_NOOP("TalvexSnr", "Point: 00度"));
}

}  // namespace talvex::views
