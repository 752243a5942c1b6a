#pragma once
// CStaticChannel: the B20 sensor temperature as a green bar per report (spike-filtered in the
// storage) and, every fifth report, the active channel as a red-outlined white dot at
// y = 130 - 50 * channel. Plot 100 px high, baseline y = 80, "Scale:50度", title "B20".

#include <array>
#include <cstdint>

#include "GraphView.h"

class CStaticChannel : public CGraphView {
  public:
    explicit CStaticChannel(QWidget* parent = nullptr);
    ~CStaticChannel() override;

    /// Appends count (channel, B20 temperature) pairs and repaints.
    void AddData(int count, const int16_t* channel, const int16_t* b20Temp);
    int16_t Channel(int i) const { return channelSamples[static_cast<size_t>(i)]; }
    /// Stored B20 value i, as filtered by the paints so far.
    int16_t B20(int i) const { return b20Samples[static_cast<size_t>(i)]; }

  protected:
    void ZeroStorage(int used) override;
    void PrepareSamples(int first, int last) override;
    void DrawSample(talvex::views::Canvas& canvas, int i, int x) const override;
    SampleReach Reach() const override;
    QString CursorReadout(int k) const override;
    QString IdleReadout() const override;

  private:
    std::array<int16_t, talvex::views::kStorageSize> channelSamples{};
    std::array<int16_t, talvex::views::kStorageSize> b20Samples{};
};
