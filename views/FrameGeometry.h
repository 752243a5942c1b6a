#pragma once
// Fixed geometry of the graph views' shared frame, in client pixels, and the storage rule.
//
//   x: 35 (plotLeft) .......................... 1035 (plotRight)
//   y: 5 (plotTop)
//      baselineY (zero line, yellow 2-px pen)
//      plotBottom = 5 + H
//      plotBottom + 2: text line ("Scale:..." at x 35, read-out at x 135); title at (5, 5)
//
// Sample i (i >= 1) is drawn in column 35 + i; index 0 is never drawn. Grid dots every 25 px
// (vertical lines x = 60..1010 with dots every 5 px; rows every 25 px), ticks 5 px long on the
// borders, the centre column (533..537) and the middle row.

#include <QPoint>
#include <algorithm>

namespace talvex::views {

inline constexpr int kStorageSize = 4096;  // entries per series
inline constexpr int kMaxSamples = 999;    // a batch that would reach 1000 restarts the storage

inline constexpr int kPlotLeft = 35;
inline constexpr int kPlotRight = 1035;
inline constexpr int kPlotTop = 5;
inline constexpr int kPlotWidth = kPlotRight - kPlotLeft;  // 1000
inline constexpr int kGridStep = 25;
inline constexpr int kDotStep = 5;
inline constexpr int kTickLength = 5;
inline constexpr int kCentreTickLeft = 533;
inline constexpr int kRightTickLeft = kPlotRight - kTickLength + 1;  // 1031
inline constexpr int kReadoutX = 135;
inline constexpr QPoint kTitlePos{5, 5};
inline constexpr int kTextGap = 2;                      // text line starts 2 px under the plot
inline constexpr int kMinClientWidth = kPlotRight + 1;  // 1036

/// The per-view part of the frame.
struct ViewGeometry {
    int plotHeight;  // H
    int baselineY;
    bool readoutNeedsSamples;  // the SNR view skips cross-hair and read-out while empty

    constexpr int PlotBottom() const { return kPlotTop + plotHeight; }
    constexpr int TextLineY() const { return PlotBottom() + kTextGap; }
    constexpr int MiddleTickTop() const { return kPlotTop + plotHeight / 2 - kTickLength / 2; }
    constexpr int BottomTickTop() const { return PlotBottom() - kTickLength + 1; }
    constexpr int DotRows() const { return plotHeight / kDotStep; }        // y = 5 + 5j
    constexpr int GridRows() const { return plotHeight / kGridStep - 1; }  // y = 5 + 25i, i >= 1
    /// Whether a cursor at p lies strictly inside the plot border (cross-hair and read-out).
    constexpr bool CursorInPlot(QPoint p) const {
        return kPlotLeft < p.x() && p.x() < kPlotRight && kPlotTop < p.y() && p.y() < PlotBottom();
    }
};

inline constexpr ViewGeometry kSnrGeometry{200, 180, true};
// Channel and B20, and PA.
inline constexpr ViewGeometry kTemperatureGeometry{100, 80, false};

/// Column of sample i, and the sample index under a column.
constexpr int SampleColumn(int i) {
    return kPlotLeft + i;
}
constexpr int SampleIndexAt(int x) {
    return x - kPlotLeft;
}

/// Where a batch of count samples goes when sampleCount are stored.
struct AppendPlan {
    bool accepted;  // false: count <= 0, nothing changes and nothing is repainted
    bool restart;   // zero-fill every series and start again at index 0
    int first;      // index of the first new entry
    int count;      // entries to copy (a batch beyond the storage keeps its first 4096)
};

constexpr AppendPlan PlanAppend(int sampleCount, int count) {
    if (count <= 0) return {false, false, sampleCount, 0};
    const int kept = std::min(count, kStorageSize);
    if (sampleCount + kept > kMaxSamples) return {true, true, 0, kept};
    return {true, false, sampleCount, kept};
}

}  // namespace talvex::views
