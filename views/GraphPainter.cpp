// The shared frame's paint sequence, off-screen, repainting only what changed.

#include "GraphPainter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

#include "CjkFont.h"
#include "Colours.h"
#include "ViewText.h"

namespace talvex::views {
namespace {

constexpr int kLabelPointSize = 10;
constexpr double kInchesPerMetre = 39.37007874;
constexpr int kDpiWithoutScreen = 72;  // what a paint device reports with no screen

int DotsPerMetre(int dpi) {
    return qRound(dpi * kInchesPerMetre);
}

// The resolution of a widget that is not shown: the primary screen's.
int PrimaryScreenDpi(bool vertical) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return kDpiWithoutScreen;
    return qRound(vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX());
}

}  // namespace

GraphPainter::GraphPainter(GraphSamples& samples, const ViewGeometry& geometry,
                           const QString& scaleText, const QString& title)
    : m_samples(samples),
      m_geometry(geometry),
      m_grid(geometry),
      m_scaleText(scaleText),
      m_title(title),
      labelFont(SongFont(kLabelPointSize)),
      m_dotsPerMetreX(DotsPerMetre(PrimaryScreenDpi(false))),
      m_dotsPerMetreY(DotsPerMetre(PrimaryScreenDpi(true))) {
    labelFont.setStyleStrategy(QFont::NoAntialias);
    // Whatever the system's default (fontconfig's hintstyle): the same glyphs and advances on
    // every machine with the same font file and FreeType.
    labelFont.setHintingPreference(QFont::PreferVerticalHinting);
}

GraphPainter::~GraphPainter() = default;

GraphPainter::SampleReach GraphPainter::Reach() const {
    return {0, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
}

void GraphPainter::SetResolution(int dpiX, int dpiY) {
    m_dotsPerMetreX = DotsPerMetre(dpiX);
    m_dotsPerMetreY = DotsPerMetre(dpiY);
}

void GraphPainter::Invalidate() {
    m_painted.valid = false;
    m_overlayKnown = false;
    m_fixedIdleReadout.reset();
    m_translated.clear();
}

QString GraphPainter::Translated(const char* source) const {
    for (const auto& [key, text] : m_translated) {
        if (key == source) return text;
    }
    return m_translated.emplace_back(source, ViewText(source)).second;
}

QSize GraphPainter::MinimumSize() const {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(m_dotsPerMetreX);
    device.setDotsPerMeterY(m_dotsPerMetreY);
    return QSize(kMinClientWidth,
                 m_geometry.TextLineY() + QFontMetrics(labelFont, &device).height());
}

// Formatted once per change of the samples: the change asks for its region with it, the paint
// draws it (the read-outs read the samples as the paint leaves them, so painting between does
// not alter it).
const GraphPainter::Overlay& GraphPainter::CurrentOverlay() {
    if (m_overlayVersion == m_samples.Version() && m_overlayKnown) return m_overlay;
    m_overlay = Overlay{};
    m_overlayKnown = true;
    m_overlayVersion = m_samples.Version();
    if (m_geometry.readoutNeedsSamples && m_samples.SampleCount() == 0) return m_overlay;
    m_overlay.readoutShown = true;
    const QPoint cursor = m_samples.CursorPoint();
    if (m_samples.CursorShown() && m_geometry.CursorInPlot(cursor)) {
        m_overlay.crossHair = cursor;
        m_overlay.readout = CursorReadout(SampleIndexAt(cursor.x()));
    } else if (IdleReadoutIsFixed()) {
        if (!m_fixedIdleReadout) m_fixedIdleReadout = IdleReadout();
        m_overlay.readout = *m_fixedIdleReadout;
    } else {
        m_overlay.readout = IdleReadout();
    }
    return m_overlay;
}

bool GraphPainter::PictureFits(QSize size) const {
    return m_painted.valid && m_picture.size() == size &&
           m_picture.dotsPerMeterX() == m_dotsPerMetreX &&
           m_picture.dotsPerMeterY() == m_dotsPerMetreY;
}

bool GraphPainter::InPlace(QSize size) const {
    return PictureFits(size) && m_painted.generation == m_samples.Generation() &&
           m_samples.SampleCount() >= m_painted.sampleCount;
}

TextCellCache::Cell GraphPainter::TextCell(const QString& text) {
    return m_textCache.Lookup(text, labelFont, kYellow, kNavy, m_picture);
}

QRegion GraphPainter::Changes(QSize size) {
    return ChangesFor(size, CurrentOverlay());
}

QRegion GraphPainter::ChangesFor(QSize size, const Overlay& overlay) {
    const QRect whole(QPoint(0, 0), size);
    if (!InPlace(size)) return whole;
    QRegion changes;
    const int first = std::max(1, m_painted.sampleCount);
    const int last = m_samples.SampleCount() - 1;
    if (first <= last) {
        // Only the rows the samples can paint: the columns of SNR and PA bars then stay clear
        // of the text line, and the region of a poll is fewer, smaller rectangles.
        const SampleReach reach = Reach();
        changes += QRect(
            QPoint(SampleColumn(first) + reach.left, std::max(0, reach.top)),
            QPoint(SampleColumn(last) + reach.right, std::min(size.height() - 1, reach.bottom)));
    }
    if (overlay.crossHair != m_painted.crossHair) {
        for (const std::optional<QPoint>& at : {m_painted.crossHair, overlay.crossHair}) {
            if (!at) continue;
            changes += QRect(kPlotLeft, at->y(), kPlotWidth, 1);
            changes += QRect(at->x(), kPlotTop, 1, m_geometry.plotHeight);
        }
    }
    if (overlay.readoutShown != m_painted.readoutShown || overlay.readout != m_painted.readout) {
        changes += m_painted.readoutCell;
        if (overlay.readoutShown) {
            const TextCellCache::Cell cell = TextCell(overlay.readout);
            changes += QRect(kReadoutX, m_geometry.TextLineY(), cell.width, cell.height);
        }
    }
    return changes & whole;
}

const QImage& GraphPainter::RenderAll(QSize size) {
    m_painted.valid = false;
    return Render(size);
}

const QImage& GraphPainter::Render(QSize size) {
    if (!PictureFits(size)) {
        if (m_picture.size() != size) m_picture = QImage(size, QImage::Format_RGB32);
        // Text is laid out at the screen's resolution, as a point size converted for the screen.
        m_picture.setDotsPerMeterX(m_dotsPerMetreX);
        m_picture.setDotsPerMeterY(m_dotsPerMetreY);
        m_painted.valid = false;
    }
    if (m_picture.isNull()) {
        m_painted = Painted{};
        m_repainted = QRegion();
        m_textCells.clear();
        return m_picture;
    }
    const int sampleCount = m_samples.SampleCount();
    m_samples.PrepareSamples(InPlace(size) ? std::max(1, m_painted.sampleCount) : 1,
                             sampleCount - 1);
    const Overlay overlay = CurrentOverlay();  // a copy: the state it describes stays the same
    m_repainted = ChangesFor(size, overlay);
    if (!m_painted.valid) {
        m_scaleCell = TextCell(ViewText(m_scaleText.toUtf8().constData()));
        m_titleCell = TextCell(m_title);
    }
    const TextCellCache::Cell readoutCell =
        overlay.readoutShown ? TextCell(overlay.readout) : TextCellCache::Cell{};
    Canvas canvas(&m_picture);
    for (const QRect& clip : m_repainted) {
        canvas.SetClip(clip);
        PaintSequence(canvas, overlay, readoutCell);
    }

    const int textY = m_geometry.TextLineY();
    m_painted = Painted{true,
                        m_samples.Generation(),
                        sampleCount,
                        overlay.crossHair,
                        overlay.readoutShown,
                        overlay.readout,
                        overlay.readoutShown
                            ? QRect(kReadoutX, textY, readoutCell.width, readoutCell.height)
                            : QRect()};
    m_textCells = {QRect(kPlotLeft, textY, m_scaleCell.width, m_scaleCell.height)};
    if (overlay.readoutShown) m_textCells.push_back(m_painted.readoutCell);
    m_textCells.emplace_back(kTitlePos, QSize(m_titleCell.width, m_titleCell.height));
    return m_picture;
}

// The whole paint sequence, drawn within the canvas's clip; only the samples whose columns
// reach into it are visited.
void GraphPainter::PaintSequence(Canvas& canvas, const Overlay& overlay,
                                 const TextCellCache::Cell& readoutCell) const {
    const QRect clip = canvas.Clip();
    FillBackground(canvas);
    canvas.FillSolidRect(kPlotLeft, kPlotTop, kPlotWidth, m_geometry.plotHeight, kBlack);
    canvas.SelectPen(kYellow, 2);
    canvas.MoveTo(kPlotLeft, m_geometry.baselineY);
    canvas.LineTo(kPlotRight, m_geometry.baselineY);
    const SampleReach reach = Reach();
    if (clip.top() <= reach.bottom && clip.bottom() >= reach.top) {
        const int firstSample = std::max(1, SampleIndexAt(clip.left() - reach.right));
        const int lastSample =
            std::min(m_samples.SampleCount() - 1, SampleIndexAt(clip.right() - reach.left));
        for (int i = firstSample; i <= lastSample; ++i) DrawSample(canvas, i, SampleColumn(i));
    }
    DrawFrameLines(canvas);
    m_grid.PaintIn(canvas, clip, kWhite);

    canvas.FillSolidRect(kPlotLeft, kPlotTop, 1, 1, kNavy);  // also the texts' background
    canvas.SetTextColor(kYellow);
    const int textY = m_geometry.TextLineY();
    canvas.TextOut(kPlotLeft, textY, m_scaleCell);
    if (overlay.crossHair) {
        const QPoint at = *overlay.crossHair;
        canvas.SelectPen(kRed);
        canvas.MoveTo(kPlotLeft, at.y());
        canvas.LineTo(kPlotRight, at.y());
        canvas.MoveTo(at.x(), kPlotTop);
        canvas.LineTo(at.x(), m_geometry.PlotBottom());
    }
    if (overlay.readoutShown) canvas.TextOut(kReadoutX, textY, readoutCell);
    canvas.TextOut(kTitlePos.x(), kTitlePos.y(), m_titleCell);
}

// The navy background, painted only where the black plot area will not cover it: the same
// pixels as a fill of the whole picture, one image's worth of writes fewer.
void GraphPainter::FillBackground(Canvas& canvas) const {
    const int width = m_picture.width();
    const int height = m_picture.height();
    const int bottom = m_geometry.PlotBottom();
    canvas.FillSolidRect(0, 0, width, kPlotTop, kNavy);
    canvas.FillSolidRect(0, kPlotTop, kPlotLeft, m_geometry.plotHeight, kNavy);
    canvas.FillSolidRect(kPlotRight, kPlotTop, width - kPlotRight, m_geometry.plotHeight, kNavy);
    canvas.FillSolidRect(0, bottom, width, height - bottom, kNavy);
}

void GraphPainter::DrawFrameLines(Canvas& canvas) const {
    const int bottom = m_geometry.PlotBottom();
    canvas.SelectPen(kWhite);
    canvas.MoveTo(kPlotLeft, kPlotTop);
    canvas.LineTo(kPlotRight, kPlotTop);
    canvas.MoveTo(kPlotLeft, kPlotTop);
    canvas.LineTo(kPlotLeft, bottom);
    canvas.MoveTo(kPlotRight, bottom);
    canvas.LineTo(kPlotLeft, bottom);
    canvas.MoveTo(kPlotRight, bottom);
    canvas.LineTo(kPlotRight, kPlotTop);
}

}  // namespace talvex::views
