// The SNR view's samples, stacked bars and counters read-out.

#include "SnrGraph.h"

#include <algorithm>
#include <new>

#include "Colours.h"
#include "SnrMath.h"

namespace talvex::views {

// Keeps the SNR records and draws each as a stacked column. Appended records are copied between
// BeginBatch and CommitBatch. The painter reads them back by index, leaves the pixel heights to
// ComputeSnrColumn, and takes the read-out's counters from the latest record.
void SnrSamples::AddData(int count, const SnrRecord* newRecords) {
    if (newRecords == nullptr) return;
    int first = 0;
    const int copied = BeginBatch(count, &first);
    if (copied == 0) return;
    std::copy_n(newRecords, copied, m_records.get() + first);
    CommitBatch(copied);
}

std::unique_ptr<SnrRecord, SnrSamples::Free> SnrSamples::ZeroedStorage() {
    // Memory from calloc must go back through std::free, which is why the pointer carries the Free
    // deleter instead of using delete.
    void* storage = std::calloc(kStorageSize, sizeof(SnrRecord));
    if (storage == nullptr) throw std::bad_alloc();
    return std::unique_ptr<SnrRecord, Free>(static_cast<SnrRecord*>(storage));
}

void SnrSamples::ZeroStorage(int used) {
    std::fill_n(m_records.get(), used, SnrRecord{});
}

SnrPainter::SnrPainter(SnrSamples& samples)
    : GraphPainter(samples, kSnrGeometry, QStringLiteral("Scale:250mv"), QStringLiteral("Snr")),
      m_samples(samples) {}

void SnrPainter::DrawSample(Canvas& canvas, int i, int x) const {
    const SnrColumn column = ComputeSnrColumn(m_samples.Record(i));
    if (!column.drawn) return;
    // Both the signal and the SL segment start at this row. With noise 60 the yellow line runs
    // from y = 180 to 120.
    const int noiseTop = kSnrGeometry.baselineY - column.noise;
    canvas.SelectPen(kYellow);
    canvas.MoveTo(x, kSnrGeometry.baselineY);
    canvas.LineTo(x, noiseTop);
    if (column.signal > 0) {
        canvas.SelectPen(kCyan);
        canvas.MoveTo(x, noiseTop);
        // The signal's height counts from the baseline, not from the noise top: with noise 60,
        // signal 100 runs from y = 120 up to 80, while signal 40 runs down to 140 over the yellow.
        canvas.LineTo(x, kSnrGeometry.baselineY - column.signal);
    }
    if (column.sl > 0) {
        canvas.SelectPen(kRed);
        canvas.MoveTo(x, noiseTop);
        // SL does count from the noise top, so 10 px end at y = 110. Drawn last, it covers the
        // cyan there.
        canvas.LineTo(x, noiseTop - column.sl);
    }
}

GraphPainter::SampleReach SnrPainter::Reach() const {
    // Bars up from the baseline, clamped below the plot's top.
    return {0, 0, kPlotTop, kSnrGeometry.baselineY};
}

QString SnrPainter::CursorReadout(int k) const {
    // The millivolts and SL come from record k, the counters from the latest record wherever the
    // cursor stands.
    return SnrCursorReadout(m_samples.Record(k), m_samples.Latest(), Translated(kSnrCountersText));
}

QString SnrPainter::IdleReadout() const {
    return SnrIdleReadout(m_samples.Latest(), Translated(kSnrCountersText));
}

}  // namespace talvex::views
