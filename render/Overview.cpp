// The overview pictures: per-column spans of every report, a time axis, absences shaded.

#include "Overview.h"

#include <QPainter>
#include <algorithm>

#include "CjkFont.h"
#include "Colours.h"
#include "ControlIds.h"
#include "FrameGeometry.h"
#include "SnrMath.h"
#include "TemperatureMath.h"
#include "ViewTable.h"

namespace talvex::render {
namespace {

using namespace talvex::views;

// Condenses a recording of any length into a bounded list of buckets and paints them as one
// picture per view. OverviewBuilder widens the spans of its last bucket with each report and
// halves the list when it is full; RenderOverview then stretches the buckets over the plot's
// columns and picks what to draw by the view's control id. Bar spans are stored as pixel heights
// already, while channels stay numbers until they are drawn. Reports have to be added in input
// order, because numbering, merging and the absence check build on it.
constexpr int kOverviewWidth = 1066;  // the SNR view's width in the window
constexpr QRgb kAbsenceShade = qRgb(72, 72, 72);
constexpr int kLabelEvery = 100;  // px between time labels
constexpr int kTextLineHeight = 16;
constexpr int kFontPoints = 9;

// What a view's overview draws in one column for a bucket, on the view's geometry.
using DrawBucket = void (*)(QPainter& painter, int x, const ViewGeometry& geometry,
                            const OverviewBucket& bucket);

// Heights count upwards while y grows downwards: with a baseline of 200, a span from 10 to 40 is a
// line from y 190 to y 160.
void DrawSpan(QPainter& painter, int x, int baselineY, const Span& span, QRgb colour) {
    painter.setPen(QColor(colour));
    painter.drawLine(x, baselineY - span.low, x, baselineY - span.high);
}

// The signal is drawn second, so it covers the noise where the two spans overlap in a column.
void DrawSnrBucket(QPainter& painter, int x, const ViewGeometry& geometry,
                   const OverviewBucket& bucket) {
    DrawSpan(painter, x, geometry.baselineY, bucket.noise, kYellow);
    DrawSpan(painter, x, geometry.baselineY, bucket.signal, kCyan);
}

// Only the two extremes get a dot: a bucket that saw channels 3, 7 and 12 shows 3 and 12. If they
// are equal, both dots fall on the same pixel.
void DrawChannelBucket(QPainter& painter, int x, const ViewGeometry& geometry,
                       const OverviewBucket& bucket) {
    DrawSpan(painter, x, geometry.baselineY, bucket.b20, kGreen);
    painter.setPen(QColor(kRed));
    painter.drawPoint(x, ChannelDotY(static_cast<int16_t>(bucket.channel.low)));
    painter.drawPoint(x, ChannelDotY(static_cast<int16_t>(bucket.channel.high)));
}

void DrawPaBucket(QPainter& painter, int x, const ViewGeometry& geometry,
                  const OverviewBucket& bucket) {
    DrawSpan(painter, x, geometry.baselineY, bucket.pa, kOrange);
}

// The spans each view's overview shows, by its graph control (a row without one draws the frame
// and the axis only).
struct OverviewSpans {
    int controlId;
    DrawBucket draw;
};
constexpr OverviewSpans kOverviewSpans[] = {{app::IDC_STATIC_SNR, DrawSnrBucket},
                                            {app::IDC_STATIC_CHANNEL, DrawChannelBucket},
                                            {app::IDC_STATIC_PA, DrawPaBucket}};

// Gives null for a control that is not in the table, so the caller has to test the result before
// calling it.
DrawBucket BucketDrawing(int controlId) {
    for (const OverviewSpans& spans : kOverviewSpans) {
        if (spans.controlId == controlId) return spans.draw;
    }
    return nullptr;
}

// The label of the axis at a bucket: its clock time, or its report number without times.
QString AxisLabel(const OverviewBucket& bucket) {
    // The eight characters after the 'T' are the clock time: 2026-12-22T00:27:00.383Z gives
    // 00:27:00. A timestamp without a 'T', such as the empty one of a hex frame, falls back to the
    // report number.
    const size_t t = bucket.firstTime.find('T');
    if (t == std::string::npos) return QStringLiteral("#%1").arg(bucket.firstRow);
    return QString::fromStdString(bucket.firstTime.substr(t + 1, 8));
}

void DrawFrame(QPainter& painter, const ViewGeometry& geometry) {
    painter.fillRect(QRect(kPlotLeft, kPlotTop, kPlotWidth + 1, geometry.plotHeight + 1),
                     QColor(kBlack));
    painter.setPen(QColor(kWhite));
    painter.drawRect(kPlotLeft, kPlotTop, kPlotWidth, geometry.plotHeight);
    // Both loops start one step inside the border and end before the far edges, which keeps the
    // grid dots off them.
    for (int y = kPlotTop + kGridStep; y < geometry.PlotBottom(); y += kGridStep) {
        for (int x = kPlotLeft + kDotStep; x < kPlotRight; x += kDotStep) painter.drawPoint(x, y);
    }
    painter.setPen(QColor(kYellow));
    painter.drawLine(kPlotLeft + 1, geometry.baselineY, kPlotRight - 1, geometry.baselineY);
}

// The recording's time span (or report numbers), its size and its absences.
QString Legend(const OverviewBuilder& overview, const SelectionSummary& summary) {
    const QString span =
        summary.firstTime.empty()
            ? QStringLiteral("reports %1 to %2").arg(summary.firstRow).arg(summary.lastRow)
            : QStringLiteral("%1 to %2")
                  .arg(QString::fromStdString(summary.firstTime),
                       QString::fromStdString(summary.lastTime));
    return QStringLiteral(
               "%1, %2 reports, up to %3 reports per column, %4 gaps in inventoryCount (shaded)")
        .arg(span)
        .arg(summary.rows)
        .arg(overview.BucketRows())
        .arg(overview.Absences());
}

}  // namespace

// MergePairs needs an even number of buckets, so the capacity is rounded down to one, but not
// below 2: 7 becomes 6, and 1 becomes 2.
OverviewBuilder::OverviewBuilder(int capacity)
    : m_capacity(static_cast<size_t>(std::max(2, capacity & ~1))) {
    m_buckets.reserve(m_capacity);
}

void OverviewBuilder::Add(const ReportBatch& batch) {
    for (int i = 0; i < batch.count; ++i) AddReport(batch, i);
}

void OverviewBuilder::AddReport(const ReportBatch& batch, int i) {
    if (m_buckets.empty() || m_buckets.back().rows == m_bucketRows) {
        // Merging waits until a report needs a new bucket and there is no room. With a capacity of
        // 998, report 999 finds 998 buckets of one row; they become 499 of two rows, and the
        // report opens bucket 500.
        if (m_buckets.size() == m_capacity) MergePairs();
        if (m_buckets.empty() || m_buckets.back().rows == m_bucketRows) {
            m_buckets.emplace_back();
            // m_rows does not count this report yet, hence the 1. The timestamp belongs to the
            // batch, so all its reports share it.
            m_buckets.back().firstRow = m_rows + 1;
            m_buckets.back().firstTime = batch.timestamp;
        }
    }
    const auto at = static_cast<size_t>(i);
    const SnrRecord& record = batch.records[at];
    OverviewBucket& bucket = m_buckets.back();
    // Has to be read before rows goes up: the first value must set both ends of a span, or the
    // zeros it starts with would count as data.
    const bool first = bucket.rows == 0;
    const SnrColumn snr = ComputeSnrColumn(record);
    bucket.noise.Add(snr.noise, first);
    bucket.signal.Add(snr.signal, first);
    bucket.b20.Add(TemperatureBarPixels(batch.b20Temp[at]), first);
    bucket.pa.Add(TemperatureBarPixels(batch.paTemp[at]), first);
    bucket.channel.Add(batch.channel[at], first);
    // Any step other than one counts, including a repeated or falling count: 9 after 7, 7 after 7
    // and 3 after 7 are one absence each, however many reports are missing. The very first report
    // has no predecessor to compare with.
    if (m_haveLast && record.inventoryCount != m_lastInventory + 1) {
        bucket.absence = true;
        ++m_absences;
    }
    m_haveLast = true;
    m_lastInventory = record.inventoryCount;
    ++bucket.rows;
    ++m_rows;
}

// Works in place: pair i is read from slots 2i and 2i + 1 and stored in slot i, which has been
// read by then. With an odd count the last bucket would be lost.
void OverviewBuilder::MergePairs() {
    for (size_t i = 0; i < m_buckets.size() / 2; ++i) {
        // Starting from the earlier bucket of the pair keeps its firstRow and firstTime for the
        // merged one.
        OverviewBucket merged = std::move(m_buckets[2 * i]);
        const OverviewBucket& second = m_buckets[2 * i + 1];
        merged.rows += second.rows;
        merged.absence = merged.absence || second.absence;
        merged.noise.Merge(second.noise);
        merged.signal.Merge(second.signal);
        merged.b20.Merge(second.b20);
        merged.pa.Merge(second.pa);
        merged.channel.Merge(second.channel);
        m_buckets[i] = std::move(merged);
    }
    m_buckets.resize(m_buckets.size() / 2);
    // AddReport merges only when the last bucket is full, so each merged bucket holds exactly the
    // doubled number of rows.
    m_bucketRows *= 2;
}

QImage RenderOverview(const views::ViewEntry& row, const OverviewBuilder& overview,
                      const SelectionSummary& summary) {
    // frame and geometry below refer into this object, so it has to live until the drawing is
    // done.
    const std::unique_ptr<Graph> graph = row.makeGraph();  // the view's frame and texts
    const GraphPainter& frame = graph->Painter();
    const ViewGeometry& geometry = frame.Geometry();
    const DrawBucket drawBucket = BucketDrawing(row.controlId);
    const int axisY = geometry.TextLineY();
    // Leaves room below the axis for two lines of text, the time labels and the legend.
    QImage image(kOverviewWidth, axisY + 2 * kTextLineHeight + kTextGap, QImage::Format_RGB32);
    image.fill(kNavy);
    QPainter painter(&image);
    DrawFrame(painter, geometry);

    const std::vector<OverviewBucket>& buckets = overview.Buckets();
    const auto bucketCount = static_cast<int64_t>(buckets.size());
    auto bucketAt = [&](int column) -> const OverviewBucket& {
        // Column 998 of 999 with 500 buckets gives 998 * 500 / 999 = 499, the last index. As the
        // column stays below kOverviewColumns, the index stays below the bucket count; the product
        // is 64 bits wide.
        return buckets[static_cast<size_t>(column * bucketCount / kOverviewColumns)];
    };
    // Inside the border: a channel dot off the plot is not drawn.
    painter.setClipRect(kPlotLeft + 1, kPlotTop + 1, kPlotWidth - 1, geometry.plotHeight - 1);
    // The test of bucketCount keeps bucketAt from indexing an empty list; the frame and the texts
    // are still drawn.
    for (int column = 0; column < kOverviewColumns && bucketCount > 0; ++column) {
        const OverviewBucket& bucket = bucketAt(column);
        const int x = kPlotLeft + 1 + column;
        // The shade goes down before the spans so that the values stay visible on top of it.
        if (bucket.absence) {
            painter.setPen(QColor(kAbsenceShade));
            painter.drawLine(x, kPlotTop + 1, x, geometry.PlotBottom() - 1);
        }
        if (drawBucket != nullptr) drawBucket(painter, x, geometry, bucket);
    }
    // Ticks, time labels and the legend lie below the plot and would be clipped away.
    painter.setClipping(false);
    painter.setFont(SongFont(kFontPoints));
    painter.setPen(QColor(kYellow));
    // drawText places the baseline of the text, so the ascent is added to a position meant as its
    // top edge.
    painter.drawText(kTitlePos.x(), kTitlePos.y() + painter.fontMetrics().ascent(), frame.Title());
    const int ascent = painter.fontMetrics().ascent();
    painter.setPen(QColor(kWhite));
    for (int column = 0; column < kOverviewColumns && bucketCount > 0; column += kLabelEvery) {
        const int x = kPlotLeft + 1 + column;
        painter.drawLine(x, geometry.PlotBottom(), x, geometry.PlotBottom() + kTextGap);
        const QString label = AxisLabel(bucketAt(column));
        const int width = painter.fontMetrics().horizontalAdvance(label);
        // Centres the label under its tick, but never starts it left of the picture, which matters
        // for the first one at the plot's left edge.
        painter.drawText(std::max(0, x - width / 2), axisY + kTextGap + ascent, label);
    }
    painter.setPen(QColor(kYellow));
    painter.drawText(kPlotLeft, axisY + kTextLineHeight + kTextGap + ascent,
                     frame.ScaleText() + QStringLiteral("    ") + Legend(overview, summary));
    painter.end();
    return image;
}

void DescribePicture(QImage* image, const QString& source, const SelectionSummary& summary) {
    const bool timed = !summary.firstTime.empty();
    image->setText(QStringLiteral("Source"), source);
    image->setText(QStringLiteral("First"),
                   timed ? QString::fromStdString(summary.firstTime)
                         : QStringLiteral("report %1").arg(summary.firstRow));
    image->setText(QStringLiteral("Last"), timed
                                               ? QString::fromStdString(summary.lastTime)
                                               : QStringLiteral("report %1").arg(summary.lastRow));
    image->setText(QStringLiteral("Rows"), QString::number(summary.rows));
}

QString OverviewFileName(const views::ViewEntry& row) {
    QString name = QString::fromLatin1(row.pictureFile);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last dot counts: a.b.png becomes a.b-overview.png. A name without a dot gets the
    // suffix at its end.
    return name.insert(dot < 0 ? name.size() : dot, QStringLiteral("-overview"));
}

}  // namespace talvex::render
