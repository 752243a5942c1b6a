// The channel and B20 view's widget.

#include "StaticChannel.h"

using namespace talvex::views;

// Puts the channel and B20 graph into the shared widget; an append stores the pairs, then asks for
// a repaint.
CStaticChannel::CStaticChannel(QWidget* parent) : CGraphView(MakeGraph<ChannelGraph>(), parent) {}

CStaticChannel::~CStaticChannel() = default;

const ChannelSamples& CStaticChannel::ChannelData() const {
    // The cast holds because the constructor builds a ChannelGraph.
    return static_cast<const ChannelSamples&>(Samples());
}

void CStaticChannel::AddData(int count, const int16_t* channel, const int16_t* b20Temp) {
    static_cast<ChannelSamples&>(Samples()).AddData(count, channel, b20Temp);
    RepaintChanges();
}
