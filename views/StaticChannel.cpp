// The channel and B20 view: filtered temperature bars and channel dots.

#include "StaticChannel.h"

#include <algorithm>

#include "Colours.h"
#include "TemperatureMath.h"

using namespace talvex::views;

CStaticChannel::CStaticChannel(QWidget* parent)
    : CGraphView(kTemperatureGeometry, QString::fromUtf8("Scale:50度"), QStringLiteral("B20"),
                 parent) {}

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

void CStaticChannel::ZeroStorage() {
    channelSamples.fill(0);
    b20Samples.fill(0);
}

void CStaticChannel::DrawSample(Canvas& canvas, int i, int x) {
    FilterSpike(b20Samples.data(), i);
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

QString CStaticChannel::CursorReadout(int k) const {
    return TemperatureCursorReadout(B20(k));
}

QString CStaticChannel::IdleReadout() const {
    return TemperatureIdleReadout();
}
