#pragma once
// The channel and B20 view without its widget: the B20 sensor temperature as a green bar per
// report (spike-filtered in the storage) and, every fifth report, the active channel as a
// red-outlined white dot at y = 130 - 50 * channel. Plot 100 px high, baseline y = 80,
// "Scale:50度", title "B20".

#include <array>
#include <cstdint>

#include "Graph.h"

namespace talvex::views {

class ChannelSamples final : public GraphSamples {
  public:
    /// Appends count (channel, B20 temperature) pairs.
    void AddData(int count, const int16_t* channel, const int16_t* b20Temp);
    int16_t Channel(int i) const { return m_channel[static_cast<size_t>(i)]; }
    /// Stored B20 value i, as filtered by the paints so far.
    int16_t B20(int i) const { return m_b20[static_cast<size_t>(i)]; }
    /// B20 value k as the filter leaves it once every stored entry has been through it.
    int16_t FilteredB20(int k) const;

    void PrepareSamples(int first, int last) override;

  protected:
    void ZeroStorage(int used) override;

  private:
    std::array<int16_t, kStorageSize> m_channel{};
    std::array<int16_t, kStorageSize> m_b20{};
};

class ChannelPainter final : public GraphPainter {
  public:
    explicit ChannelPainter(ChannelSamples& samples);

  protected:
    void DrawSample(Canvas& canvas, int i, int x) const override;
    SampleReach Reach() const override;
    QString CursorReadout(int k) const override;
    QString IdleReadout() const override;
    bool IdleReadoutIsFixed() const override { return true; }

  private:
    const ChannelSamples& m_samples;
};

using ChannelGraph = GraphOf<ChannelSamples, ChannelPainter>;

}  // namespace talvex::views
