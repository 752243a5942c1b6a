#pragma once
// What the views' benches feed: varied readings like a running test, in batches of up to ten,
// to anything with the views' AddData (their samples, or their widgets).

#include <QPoint>
#include <QSize>
#include <algorithm>
#include <array>
#include <cstdint>

#include "ReportLayout.h"

namespace talvex::bench {

inline constexpr int kBatch = 10;
inline constexpr int kSamples = 999;
inline constexpr QSize kSnrSize{1159, 225};
inline constexpr QSize kTemperatureSize{1159, 126};
inline constexpr QPoint kCursor{500, 60};

// Varied readings: bars of every height, counters growing like a running test.
inline SnrRecord Report(int i) {
    SnrRecord r{};
    r.noise = static_cast<uint32_t>(200 + (i * 37) % 600);
    r.signal = static_cast<uint32_t>(900 + (i * 53) % 1200);
    r.sl = static_cast<uint32_t>((i * 7) % 90);
    r.inventoryCount = 1000 + i;
    r.sofOkCount = 990 + i;
    r.uidOkCount = 950 + i;
    r.collisionCount = i / 10;
    r.sofErrorCount = i / 20;
    return r;
}

inline int16_t Temperature(int i) {
    return static_cast<int16_t>(30 + (i * 3) % 7);
}

/// Hands view count reports from report number start on.
template <typename Snr>
void AddSnr(Snr& view, int start, int count) {
    std::array<SnrRecord, kBatch> records{};
    for (int j = 0; j < count; ++j) records[static_cast<size_t>(j)] = Report(start + j);
    view.AddData(count, records.data());
}

template <typename Channel>
void AddChannel(Channel& view, int start, int count) {
    std::array<int16_t, kBatch> channel{};
    std::array<int16_t, kBatch> b20{};
    for (int j = 0; j < count; ++j) {
        channel[static_cast<size_t>(j)] = static_cast<int16_t>(1 + (start + j) % 2);
        b20[static_cast<size_t>(j)] = Temperature(start + j);
    }
    view.AddData(count, channel.data(), b20.data());
}

template <typename Pa>
void AddPa(Pa& view, int start, int count) {
    std::array<int16_t, kBatch> pa{};
    for (int j = 0; j < count; ++j) pa[static_cast<size_t>(j)] = Temperature(start + j);
    view.AddData(count, pa.data());
}

/// The whole storage filled in batches of ten: 999 samples.
template <typename Add>
void FeedAll(Add add) {
    for (int start = 0; start < kSamples; start += kBatch)
        add(start, std::min(kBatch, kSamples - start));
}

}  // namespace talvex::bench
