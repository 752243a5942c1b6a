#pragma once
// The temperature views' (channel and B20, PA) arithmetic and texts, as pure functions.
//
// Bars: t = value / 2 (towards zero), 1 px per 2 degrees from the baseline; above 75 px
// a bar is drawn as 74, below -25 as -24 (exactly 75 and -25 stay).
// Spike filter: an entry more than 5 away from the one before it is overwritten, in the
// storage, with the one before (so the next entry is compared with the filtered value).
// Channel dots: every fifth sample, channel 1 on the baseline and 50 px higher per channel
// (y = 130 - 50 * channel).

#include <QString>
#include <cstdint>

#include "FrameGeometry.h"

namespace talvex::views {

inline constexpr int kSpikeLimit = 5;
inline constexpr int kChannelDotEvery = 5;
inline constexpr int kChannelDotRadius = 2;

/// Applies the spike filter to entry i (i >= 1) of samples.
inline void FilterSpike(int16_t* samples, int i) {
    const int step = samples[i] - samples[i - 1];
    if (step > kSpikeLimit || step < -kSpikeLimit) samples[i] = samples[i - 1];
}

/// Entry k as the filter leaves it once entries 1 .. count - 1 have been through it in order
/// (entries already through it keep their values); an entry at or beyond count as stored.
int16_t FilteredEntry(const int16_t* samples, int count, int k);

/// Bar height in pixels above the baseline (negative: below it).
constexpr int TemperatureBarPixels(int16_t value) {
    const int t = value / 2;
    if (t > 75) return 74;
    if (t < -25) return -24;
    return t;
}

constexpr bool HasChannelDot(int i) {
    return i % kChannelDotEvery == 0;
}

inline constexpr int kChannelDotSpacing = 50;

/// Centre row of the dot of a channel (channel 1 on the baseline, 2 at y = 30).
constexpr int ChannelDotY(int16_t channel) {
    return kTemperatureGeometry.baselineY - kChannelDotSpacing * (channel - 1);
}

/// "Point:%3d度" with the stored (filtered) value under the cursor.
QString TemperatureCursorReadout(int16_t value);
/// "Point: 00度".
QString TemperatureIdleReadout();

}  // namespace talvex::views
