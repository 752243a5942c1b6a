#pragma once
// CStaticChannel: the channel and B20 view's widget (ChannelGraph.h: its samples and picture).

#include <cstdint>

#include "ChannelGraph.h"
#include "GraphView.h"

class CStaticChannel : public CGraphView {
  public:
    explicit CStaticChannel(QWidget* parent = nullptr);
    ~CStaticChannel() override;

    /// Appends count (channel, B20 temperature) pairs and repaints.
    void AddData(int count, const int16_t* channel, const int16_t* b20Temp);
    int16_t Channel(int i) const { return ChannelData().Channel(i); }
    /// Stored B20 value i, as filtered by the paints so far.
    int16_t B20(int i) const { return ChannelData().B20(i); }

  private:
    const talvex::views::ChannelSamples& ChannelData() const;
};
