/*
 * Converts dialog units to pixels and finds how far a layout must grow for its graphs to hold
 * their views. FromFont measures the base units, and X and Y apply them together with the scale.
 * TemplateScale first matches views and graph controls by id, then passes the sizes to
 * ScaleForGraphs, which tries rising scales until every client area is large enough.
 */
#include "DialogUnits.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogTemplate.h"

namespace talvex::app {
namespace {
constexpr char kAverageSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Must equal the number of letters in kAverageSample, 2 * 26, or the average width comes out
// wrong.
constexpr int kSampleLength = 52;
constexpr double kUnitsPerCharWidth = 4.0;
constexpr double kUnitsPerCharHeight = 8.0;
// A power of two, so adding it repeatedly is exact in a double and no rounding error builds up.
constexpr double kScaleStep = 1.0 / 64.0;
// 512 steps of 1/64 add 8, so the search ends at scale 9 at the latest, whether or not the graphs
// fit there.
constexpr int kMaxScaleSteps = 64 * 8;
}  // namespace

DialogUnits DialogUnits::FromFont(const QFont& font) {
    const QFontMetricsF metrics(font);
    const double average = metrics.horizontalAdvance(QString::fromLatin1(kAverageSample)) /
                           static_cast<double>(kSampleLength);
    // The width keeps its fraction, while the height is the whole number that QFontMetrics
    // reports.
    return DialogUnits(average, QFontMetrics(font).height());
}

int DialogUnits::X(int units) const {
    // Rounds once, after scaling: 39 units at a base width of 7 and scale 1 give 68.25, so 68
    // pixels.
    return static_cast<int>(std::lround(units * m_baseX * m_scale / kUnitsPerCharWidth));
}

int DialogUnits::Y(int units) const {
    return static_cast<int>(std::lround(units * m_baseY * m_scale / kUnitsPerCharHeight));
}

double ScaleForGraphs(const DialogUnits& units, const GraphNeed* needs, int count) {
    auto fits = [&](const DialogUnits& u) {
        for (int i = 0; i < count; ++i) {
            const QSize client = GraphClientSize(u, needs[i].cx, needs[i].cy);
            if (client.width() < needs[i].minClientWidth) return false;
            if (client.height() < needs[i].minClientHeight) return false;
        }
        return true;
    };
    double scale = 1.0;
    // Scaled() replaces the factor rather than multiplying it, so a scale already set in units has
    // no effect. With no graphs the first test passes and the result is 1.
    for (int step = 0; step < kMaxScaleSteps && !fits(units.Scaled(scale)); ++step) {
        scale += kScaleStep;
    }
    return scale;
}

QSize GraphClientSize(const DialogUnits& units, int cx, int cy) {
    // With base units 7 and 16 at scale 1, a 713 by 150 graph maps to 1248 by 300 pixels and keeps
    // 1244 by 296 inside its edges.
    return units.MapSize(cx, cy) - QSize(2 * kClientEdge, 2 * kClientEdge);
}

namespace {

[[noreturn]] void RefuseMismatch(const DialogTemplate& dialog, int controlId, const char* what) {
    throw std::logic_error("dialog template " + std::to_string(dialog.id) + ": control " +
                           std::to_string(controlId) + " " + what);
}

bool IsGraphControl(const DialogTemplate& dialog, int controlId) {
    return std::ranges::any_of(dialog.controls, [controlId](const ControlTemplate& control) {
        return control.kind == ControlKind::Graph && control.id == controlId;
    });
}

// The need of the one view behind a graph control.
QSize SmallestClientOf(const DialogTemplate& dialog, int controlId,
                       std::span<const ViewNeed> views) {
    const auto shows = [controlId](const ViewNeed& view) { return view.controlId == controlId; };
    const auto found = std::ranges::find_if(views, shows);
    // RefuseMismatch throws and does not return, so found is valid when it is read below.
    if (found == views.end()) RefuseMismatch(dialog, controlId, "is a graph without a view");
    if (std::ranges::count_if(views, shows) > 1) {
        RefuseMismatch(dialog, controlId, "is a graph with two views");
    }
    return found->smallestClient;
}

}  // namespace

double TemplateScale(const DialogUnits& units, const DialogTemplate& dialog,
                     std::span<const ViewNeed> views) {
    // This catches views that point to no graph; the loop after it catches graphs with no view or
    // with two. Both are needed for a one-to-one match.
    for (const ViewNeed& view : views) {
        if (!IsGraphControl(dialog, view.controlId)) {
            RefuseMismatch(dialog, view.controlId, "has a view but is no graph control");
        }
    }
    std::vector<GraphNeed> needs;
    for (const ControlTemplate& control : dialog.controls) {
        if (control.kind != ControlKind::Graph) continue;
        const QSize client = SmallestClientOf(dialog, control.id, views);
        needs.push_back({control.cx, control.cy, client.width(), client.height()});
    }
    return ScaleForGraphs(units, needs.data(), static_cast<int>(needs.size()));
}

double MainWindowScale(const DialogUnits& units, std::span<const ViewNeed> views) {
    return TemplateScale(units, MainWindowTemplate(), views);
}

}  // namespace talvex::app
