#pragma once
// GridAndTicks: the white pixels of a view's dotted grid and graticule ticks, computed once per
// geometry and kept column by column, so a paint only writes them (and a paint of a few columns
// only visits those).
//
// - Vertical grid lines at x = 35 + 25i (i = 1..39) with dots at y = 5 + 5j (j < H/5).
// - Horizontal grid rows at y = 5 + 25i (i = 1..H/25 - 1) with dots at x = 35 + 5j (j < 200).
// - For every y = 5 + 5j: ticks x = 35..39, 533..537 and 1031..1035.
// - For every x = 35 + 5j: ticks y = 5..9, the middle tick row and the bottom tick row.
// All white; a pixel that several of them paint is kept once.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "FrameGeometry.h"

namespace talvex::views {

class Canvas;

class GridAndTicks {
  public:
    explicit GridAndTicks(const ViewGeometry& geometry);

    /// Calls paint(x, y) for every pixel inside clip, column by column, rows in increasing y.
    template <typename Paint>
    void ForEachIn(const QRect& clip, Paint paint) const {
        const int first = std::max(clip.left(), kPlotLeft);
        const int last = std::min(clip.right(), kPlotRight);
        for (int x = first; x <= last; ++x) {
            const auto column = static_cast<size_t>(x - kPlotLeft);
            for (int k = m_starts[column]; k < m_starts[column + 1]; ++k) {
                const int y = m_rows[static_cast<size_t>(k)];
                if (y >= clip.top() && y <= clip.bottom()) paint(x, y);
            }
        }
    }

    /// Paints every pixel inside clip in colour.
    void PaintIn(Canvas& canvas, const QRect& clip, QRgb colour) const;

    /// Every pixel, column by column.
    std::vector<QPoint> Pixels() const;

  private:
    std::vector<int> m_starts;  // per column x - 35: its first entry in m_rows; one more at the end
    std::vector<int16_t> m_rows;  // the rows of each column, increasing
};

}  // namespace talvex::views
