// The channel and B20 view: filtered temperature bars and channel dots.

#include "StaticChannel.h"

#include <algorithm>
#include <limits>

#include "Colours.h"
#include "TemperatureMath.h"

using namespace talvex::views;

CStaticChannel::CStaticChannel(QWidget* parent)
    : CGraphView(kTemperatureGeometry,
                 QString::fromUtf8(QT_TRANSLATE_NOOP("TalvexSnr", "Scale:50度")),
                 QStringLiteral("B20"), parent) {}

CStaticChannel::~CStaticChannel() = default;

void CStaticChannel::AddData(int count, const int16_t* channel, const int16_t* b20Temp) {
    if (channel == nullptr || b20Temp == nullptr) return;
    int first = 0;
    const int copied = BeginBatch(count, &first);
    if (copied == 0) return;
    std::copy_n(channel, copied, channelSamples.begin() + first);
    std::copy_n(b20Temp, copied, b20Samples.begin() + first);
    CommitBatch(copied);
}

void CStaticChannel::ZeroStorage(int used) {
    std::fill_n(channelSamples.begin(), used, 0);
    std::fill_n(b20Samples.begin(), used, 0);
}

void CStaticChannel::PrepareSamples(int first, int last) {
    for (int i = first; i <= last; ++i) FilterSpike(b20Samples.data(), i);
}

void CStaticChannel::DrawSample(Canvas& canvas, int i, int x) const {
    canvas.SelectPen(kGreen);
    canvas.MoveTo(x, kTemperatureGeometry.baselineY);
    canvas.LineTo(x, kTemperatureGeometry.baselineY - TemperatureBarPixels(B20(i)));
    if (HasChannelDot(i)) {
        const int y = ChannelDotY(Channel(i));
        canvas.SelectPen(kRed);
        canvas.Ellipse(x - kChannelDotRadius, y - kChannelDotRadius, x + kChannelDotRadius,
                       y + kChannelDotRadius);
    }
}

CGraphView::SampleReach CStaticChannel::Reach() const {
    // The dot: x - 2 .. x + 1, on any row the channel puts it.
    return {-kChannelDotRadius, kChannelDotRadius - 1, std::numeric_limits<int>::min(),
            std::numeric_limits<int>::max()};
}

QString CStaticChannel::CursorReadout(int k) const {
    return TemperatureCursorReadout(FilteredEntry(b20Samples.data(), sampleCount, k));
}

QString CStaticChannel::IdleReadout() const {
    return TemperatureIdleReadout();
}
