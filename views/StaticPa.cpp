// The PA view: filtered temperature bars.

#include "StaticPa.h"

#include <algorithm>

#include "Colours.h"
#include "TemperatureMath.h"

using namespace talvex::views;

CStaticPa::CStaticPa(QWidget* parent)
    : CGraphView(kTemperatureGeometry,
                 QString::fromUtf8(QT_TRANSLATE_NOOP("TalvexSnr", "Scale:50度")),
                 QStringLiteral("PA"), parent) {}

CStaticPa::~CStaticPa() = default;

void CStaticPa::AddData(int count, const int16_t* paTemp) {
    if (paTemp == nullptr) return;
    int first = 0;
    const int copied = BeginBatch(count, &first);
    if (copied == 0) return;
    std::copy_n(paTemp, copied, paSamples.begin() + first);
    CommitBatch(copied);
}

void CStaticPa::ZeroStorage(int used) {
    std::fill_n(paSamples.begin(), used, 0);
}

void CStaticPa::PrepareSamples(int first, int last) {
    for (int i = first; i <= last; ++i) FilterSpike(paSamples.data(), i);
}

void CStaticPa::DrawSample(Canvas& canvas, int i, int x) const {
    canvas.SelectPen(kOrange);
    canvas.MoveTo(x, kTemperatureGeometry.baselineY);
    canvas.LineTo(x, kTemperatureGeometry.baselineY - TemperatureBarPixels(Pa(i)));
}

CGraphView::SampleReach CStaticPa::Reach() const {
    // Bars from the baseline, clamped inside the plot.
    return {0, 0, kPlotTop, kTemperatureGeometry.PlotBottom()};
}

QString CStaticPa::CursorReadout(int k) const {
    return TemperatureCursorReadout(FilteredEntry(paSamples.data(), sampleCount, k));
}

QString CStaticPa::IdleReadout() const {
    return TemperatureIdleReadout();
}
