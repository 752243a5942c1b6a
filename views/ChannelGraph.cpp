// The channel and B20 view's samples, filtered temperature bars and channel dots.

#include "ChannelGraph.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>

#include "Colours.h"
#include "TemperatureMath.h"

namespace talvex::views {

// The two series share one index: both copies use the start and length that BeginBatch gives, not
// count, so entry i of one belongs to entry i of the other. A null array drops the whole batch
// before the storage is touched.
void ChannelSamples::AddData(int count, const int16_t* channel, const int16_t* b20Temp) {
    if (channel == nullptr || b20Temp == nullptr) return;
    int first = 0;
    const int copied = BeginBatch(count, &first);
    if (copied == 0) return;
    std::copy_n(channel, copied, m_channel.begin() + first);
    std::copy_n(b20Temp, copied, m_b20.begin() + first);
    CommitBatch(copied);
}

// Reads m_b20 without writing to it, so the read-out can show the filtered value of entry k before
// a paint has filtered it in place.
int16_t ChannelSamples::FilteredB20(int k) const {
    return FilteredEntry(m_b20.data(), SampleCount(), k);
}

void ChannelSamples::ZeroStorage(int used) {
    std::fill_n(m_channel.begin(), used, 0);
    std::fill_n(m_b20.begin(), used, 0);
}

// Overwrites m_b20 in ascending order, both ends included; B20() gives the filtered values only
// after this has run. The channel values stay as they came.
void ChannelSamples::PrepareSamples(int first, int last) {
    for (int i = first; i <= last; ++i) FilterSpike(m_b20.data(), i);
}

ChannelPainter::ChannelPainter(ChannelSamples& samples)
    : GraphPainter(samples, kTemperatureGeometry,
                   QString::fromUtf8(QT_TRANSLATE_NOOP("TalvexSnr", "Scale:50度")),
                   QStringLiteral("B20")),
      m_samples(samples) {}

void ChannelPainter::DrawSample(Canvas& canvas, int i, int x) const {
    canvas.SelectPen(kGreen);
    canvas.MoveTo(x, kTemperatureGeometry.baselineY);
    // LineTo leaves out its end point, so a bar of 10 px from baseline 80 paints rows 80 down to
    // 71.
    canvas.LineTo(x, kTemperatureGeometry.baselineY - TemperatureBarPixels(m_samples.B20(i)));
    // Drawn after the bar, so the dot covers it where they meet.
    if (HasChannelDot(i)) {
        const int y = ChannelDotY(m_samples.Channel(i));
        canvas.SelectPen(kRed);
        canvas.Ellipse(x - kChannelDotRadius, y - kChannelDotRadius, x + kChannelDotRadius,
                       y + kChannelDotRadius);
    }
}

GraphPainter::SampleReach ChannelPainter::Reach() const {
    // The dot: x - 2 .. x + 1, on any row the channel puts it.
    return {-kChannelDotRadius, kChannelDotRadius - 1, std::numeric_limits<int>::min(),
            std::numeric_limits<int>::max()};
}

QString ChannelPainter::CursorReadout(int k) const {
    return TemperatureCursorReadout(m_samples.FilteredB20(k));
}

QString ChannelPainter::IdleReadout() const {
    return TemperatureIdleReadout();
}

}  // namespace talvex::views
