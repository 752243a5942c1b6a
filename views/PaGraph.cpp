// The PA view's samples and filtered temperature bars.

#include "PaGraph.h"

#include <QtGlobal>
#include <algorithm>

#include "Colours.h"
#include "TemperatureMath.h"

namespace talvex::views {

// Stores the PA temperatures, filters them in place and draws them as bars. An append copies
// between BeginBatch, which gives the number to copy and the first index, and CommitBatch; a null
// pointer or an empty batch changes nothing.
void PaSamples::AddData(int count, const int16_t* paTemp) {
    if (paTemp == nullptr) return;
    int first = 0;
    const int copied = BeginBatch(count, &first);
    if (copied == 0) return;
    std::copy_n(paTemp, copied, m_pa.begin() + first);
    CommitBatch(copied);
}

// Works the filter out without writing, so the read-out is right even for entries PrepareSamples
// has not reached yet.
int16_t PaSamples::FilteredPa(int k) const {
    return FilteredEntry(m_pa.data(), SampleCount(), k);
}

void PaSamples::ZeroStorage(int used) {
    std::fill_n(m_pa.begin(), used, 0);
}

void PaSamples::PrepareSamples(int first, int last) {
    // Must run upwards from first >= 1: each entry is compared with the already filtered one
    // before it.
    for (int i = first; i <= last; ++i) FilterSpike(m_pa.data(), i);
}

PaPainter::PaPainter(PaSamples& samples)
    : GraphPainter(samples, kTemperatureGeometry,
                   QString::fromUtf8(QT_TRANSLATE_NOOP("TalvexSnr", "Scale:50度")),
                   QStringLiteral("PA")),
      m_samples(samples) {}

void PaPainter::DrawSample(Canvas& canvas, int i, int x) const {
    canvas.SelectPen(kOrange);
    canvas.MoveTo(x, kTemperatureGeometry.baselineY);
    // A value of 60 gives 30 px, a line from y = 80 to y = 50; a negative value goes below the
    // baseline.
    canvas.LineTo(x, kTemperatureGeometry.baselineY - TemperatureBarPixels(m_samples.Pa(i)));
}

GraphPainter::SampleReach PaPainter::Reach() const {
    // Bars from the baseline, clamped inside the plot.
    return {0, 0, kPlotTop, kTemperatureGeometry.PlotBottom()};
}

QString PaPainter::CursorReadout(int k) const {
    return TemperatureCursorReadout(m_samples.FilteredPa(k));
}

QString PaPainter::IdleReadout() const {
    return TemperatureIdleReadout();
}

}  // namespace talvex::views
