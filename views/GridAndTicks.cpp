// Grid dots and graticule ticks as data.

#include "GridAndTicks.h"

#include <algorithm>
#include <limits>

#include "Canvas.h"

namespace talvex::views {

// Collects the grid dots and tick pixels in one bucket of rows per plot column, then sorts each
// bucket, drops repeats and flattens them all into m_rows, with m_starts marking where each column
// begins. ForEachIn walks these two arrays for a clip rectangle. Painting and listing both go
// through it, so they visit pixels in the same order.
GridAndTicks::GridAndTicks(const ViewGeometry& geometry) {
    constexpr int kColumns = kPlotWidth + 1;                        // x = 35 .. 1035
    // 1000 / 25 - 1 = 39 lines: the plot's edges at x = 35 and 1035 get no grid line.
    constexpr int kVerticalGridLines = kPlotWidth / kGridStep - 1;  // x = 60 .. 1010
    constexpr int kDotColumns = kPlotWidth / kDotStep;              // x = 35 .. 1030
    const int dotRows = geometry.DotRows();
    std::vector<std::vector<int16_t>> columns(kColumns);
    // x must lie in 35 .. 1035, as the bucket index is not checked.
    const auto add = [&](int x, int y) {
        columns[static_cast<size_t>(x - kPlotLeft)].push_back(static_cast<int16_t>(y));
    };
    for (int i = 1; i <= kVerticalGridLines; ++i) {
        for (int j = 0; j < dotRows; ++j) add(kPlotLeft + kGridStep * i, kPlotTop + kDotStep * j);
    }
    for (int i = 1; i <= geometry.GridRows(); ++i) {
        for (int j = 0; j < kDotColumns; ++j)
            add(kPlotLeft + kDotStep * j, kPlotTop + kGridStep * i);
    }
    for (int j = 0; j < dotRows; ++j) {
        for (const int left : {kPlotLeft, kCentreTickLeft, kRightTickLeft}) {
            for (int d = 0; d < kTickLength; ++d) add(left + d, kPlotTop + kDotStep * j);
        }
    }
    for (int j = 0; j < kDotColumns; ++j) {
        for (const int top : {kPlotTop, geometry.MiddleTickTop(), geometry.BottomTickTop()}) {
            for (int d = 0; d < kTickLength; ++d) add(kPlotLeft + kDotStep * j, top + d);
        }
    }
    m_starts.reserve(kColumns + 1);
    for (std::vector<int16_t>& rows : columns) {
        // A pixel can arrive twice: (60, 5) is both a grid dot and the top of a tick. std::unique
        // drops neighbours only, so the sort must come first; ForEachIn's increasing y rests on it
        // too.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        m_starts.push_back(static_cast<int>(m_rows.size()));
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    }
    // The closing entry gives the last column an end, since ForEachIn reads m_starts[column + 1].
    m_starts.push_back(static_cast<int>(m_rows.size()));
}

void GridAndTicks::PaintIn(Canvas& canvas, const QRect& clip, QRgb colour) const {
    ForEachIn(clip, [&](int x, int y) { canvas.SetPixel(x, y, colour); });
}

std::vector<QPoint> GridAndTicks::Pixels() const {
    std::vector<QPoint> pixels;
    // ForEachIn cuts the columns to the plot itself, so this oversized rectangle only has to let
    // every stored row through.
    ForEachIn(
        QRect(QPoint(std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::min() / 2),
              QPoint(std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() / 2)),
        [&](int x, int y) { pixels.emplace_back(x, y); });
    return pixels;
}

}  // namespace talvex::views
