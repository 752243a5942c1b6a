// The SNR view: stacked bars and the counters read-out.

#include "StaticSnr.h"

#include <algorithm>

#include "Colours.h"
#include "SnrMath.h"

using namespace talvex::views;

CStaticSnr::CStaticSnr(QWidget* parent)
    : CGraphView(kSnrGeometry, QStringLiteral("Scale:250mv"), QStringLiteral("Snr"), parent) {}

CStaticSnr::~CStaticSnr() = default;

void CStaticSnr::AddData(int count, const SnrRecord* newRecords) {
    if (newRecords == nullptr) return;
    int first = 0;
    const int copied = BeginBatch(count, &first);
    if (copied == 0) return;
    std::copy_n(newRecords, copied, records.begin() + first);
    CommitBatch(copied);
}

void CStaticSnr::ZeroStorage(int used) {
    std::fill_n(records.begin(), used, SnrRecord{});
}

void CStaticSnr::DrawSample(Canvas& canvas, int i, int x) const {
    const SnrColumn column = ComputeSnrColumn(Record(i));
    if (!column.drawn) return;
    const int noiseTop = kSnrGeometry.baselineY - column.noise;
    canvas.SelectPen(kYellow);
    canvas.MoveTo(x, kSnrGeometry.baselineY);
    canvas.LineTo(x, noiseTop);
    if (column.signal > 0) {
        canvas.SelectPen(kCyan);
        canvas.MoveTo(x, noiseTop);
        canvas.LineTo(x, kSnrGeometry.baselineY - column.signal);
    }
    if (column.sl > 0) {
        canvas.SelectPen(kRed);
        canvas.MoveTo(x, noiseTop);
        canvas.LineTo(x, noiseTop - column.sl);
    }
}

CGraphView::SampleReach CStaticSnr::Reach() const {
    // Bars up from the baseline, clamped below the plot's top.
    return {0, 0, kPlotTop, kSnrGeometry.baselineY};
}

QString CStaticSnr::CursorReadout(int k) const {
    return SnrCursorReadout(Record(k), Latest());
}

QString CStaticSnr::IdleReadout() const {
    return SnrIdleReadout(Latest());
}
