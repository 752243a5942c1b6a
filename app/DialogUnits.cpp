#include "DialogUnits.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <cmath>
#include <vector>

#include "DialogTemplate.h"

namespace talvex::app {
namespace {
constexpr char kAverageSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kSampleLength = 52;
constexpr double kUnitsPerCharWidth = 4.0;
constexpr double kUnitsPerCharHeight = 8.0;
constexpr double kScaleStep = 1.0 / 64.0;
constexpr int kMaxScaleSteps = 64 * 8;
}  // namespace

DialogUnits DialogUnits::FromFont(const QFont& font) {
    const QFontMetricsF metrics(font);
    const double average = metrics.horizontalAdvance(QString::fromLatin1(kAverageSample)) /
                           static_cast<double>(kSampleLength);
    return DialogUnits(average, QFontMetrics(font).height());
}

int DialogUnits::X(int units) const {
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
    for (int step = 0; step < kMaxScaleSteps && !fits(units.Scaled(scale)); ++step) {
        scale += kScaleStep;
    }
    return scale;
}

QSize GraphClientSize(const DialogUnits& units, int cx, int cy) {
    return units.MapSize(cx, cy) - QSize(2 * kClientEdge, 2 * kClientEdge);
}

double MainWindowScale(const DialogUnits& units, const ViewNeed& smallestClient) {
    std::vector<GraphNeed> needs;
    for (const ControlTemplate& control : MainWindowTemplate().controls) {
        if (control.kind != ControlKind::Graph) continue;
        const QSize client = smallestClient(control.id);
        needs.push_back({control.cx, control.cy, client.width(), client.height()});
    }
    return ScaleForGraphs(units, needs.data(), static_cast<int>(needs.size()));
}

}  // namespace talvex::app
