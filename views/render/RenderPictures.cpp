// Feeding the views and rendering them at their picture sizes.

#include "RenderPictures.h"

#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>

#include "CjkFont.h"
#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"

namespace talvex::render {

namespace {

constexpr int kDialogPointSize = 9;
constexpr int kViewWidthUnits = 713;
constexpr int kSnrHeightUnits = 150;
constexpr int kTemperatureHeightUnits = 84;

// The client size the main window gives a graph control of these dialog units: one horizontal
// unit is a quarter of the 9-pt font's average letter width, one vertical unit an eighth of its
// height; the control's sunken edge takes two pixels on each side.
QSize DialogUnitsToPixels(int widthUnits, int heightUnits) {
    constexpr int kSunkenEdge = 2;
    const QFont font = views::SongFont(kDialogPointSize);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double averageWidth =
        QFontMetricsF(font).horizontalAdvance(alphabet) / static_cast<double>(alphabet.size());
    const int height = QFontMetrics(font).height();
    return QSize(static_cast<int>(std::lround(widthUnits * averageWidth / 4.0)) - 2 * kSunkenEdge,
                 static_cast<int>(std::lround(heightUnits * height / 8.0)) - 2 * kSunkenEdge);
}

QImage RenderView(CGraphView& view, QSize defaultSize, const RenderOptions& options) {
    if (options.cursor) view.SetCursor(true, *options.cursor);
    const QSize wanted = options.size.value_or(defaultSize);
    return view.Render(wanted.expandedTo(view.MinimumClientSize())).copy();
}

}  // namespace

QSize DefaultSnrSize() {
    return DialogUnitsToPixels(kViewWidthUnits, kSnrHeightUnits);
}

QSize DefaultTemperatureSize() {
    return DialogUnitsToPixels(kViewWidthUnits, kTemperatureHeightUnits);
}

Pictures RenderPictures(const std::vector<ReportBatch>& batches, const RenderOptions& options) {
    CStaticSnr snr;
    CStaticChannel channel;
    CStaticPa pa;
    for (const ReportBatch& batch : batches) {
        snr.AddData(batch.count, batch.records.data());
        channel.AddData(batch.count, batch.channel.data(), batch.b20Temp.data());
        pa.AddData(batch.count, batch.paTemp.data());
    }
    return {RenderView(snr, DefaultSnrSize(), options),
            RenderView(channel, DefaultTemperatureSize(), options),
            RenderView(pa, DefaultTemperatureSize(), options)};
}

}  // namespace talvex::render
