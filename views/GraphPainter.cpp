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
    : samples_(samples),
      geometry_(geometry),
      grid_(geometry),
      scaleText_(scaleText),
      title_(title),
      labelFont_(SongFont(kLabelPointSize)),
      dotsPerMetreX_(DotsPerMetre(PrimaryScreenDpi(false))),
      dotsPerMetreY_(DotsPerMetre(PrimaryScreenDpi(true))) {
    labelFont_.setStyleStrategy(QFont::NoAntialias);
    // Whatever the system's default (fontconfig's hintstyle): the same glyphs and advances on
    // every machine with the same font file and FreeType.
    labelFont_.setHintingPreference(QFont::PreferVerticalHinting);
}

GraphPainter::~GraphPainter() = default;

GraphPainter::SampleReach GraphPainter::Reach() const {
    return {0, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
}

void GraphPainter::SetResolution(int dpiX, int dpiY) {
    dotsPerMetreX_ = DotsPerMetre(dpiX);
    dotsPerMetreY_ = DotsPerMetre(dpiY);
}

void GraphPainter::Invalidate() {
    painted_.valid = false;
    overlayKnown_ = false;
    fixedIdleReadout_.reset();
}

QSize GraphPainter::MinimumSize() const {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(dotsPerMetreX_);
    device.setDotsPerMeterY(dotsPerMetreY_);
    return QSize(kMinClientWidth,
                 geometry_.TextLineY() + QFontMetrics(labelFont_, &device).height());
}

// Formatted once per change of the samples: the change asks for its region with it, the paint
// draws it (the read-outs read the samples as the paint leaves them, so painting between does
// not alter it).
const GraphPainter::Overlay& GraphPainter::CurrentOverlay() {
    if (overlayVersion_ == samples_.Version() && overlayKnown_) return overlay_;
    overlay_ = Overlay{};
    overlayKnown_ = true;
    overlayVersion_ = samples_.Version();
    if (geometry_.readoutNeedsSamples && samples_.SampleCount() == 0) return overlay_;
    overlay_.readoutShown = true;
    const QPoint cursor = samples_.CursorPoint();
    if (samples_.CursorShown() && geometry_.CursorInPlot(cursor)) {
        overlay_.crossHair = cursor;
        overlay_.readout = CursorReadout(SampleIndexAt(cursor.x()));
    } else if (IdleReadoutIsFixed()) {
        if (!fixedIdleReadout_) fixedIdleReadout_ = IdleReadout();
        overlay_.readout = *fixedIdleReadout_;
    } else {
        overlay_.readout = IdleReadout();
    }
    return overlay_;
}

bool GraphPainter::PictureFits(QSize size) const {
    return painted_.valid && picture_.size() == size &&
           picture_.dotsPerMeterX() == dotsPerMetreX_ && picture_.dotsPerMeterY() == dotsPerMetreY_;
}

bool GraphPainter::InPlace(QSize size) const {
    return PictureFits(size) && painted_.generation == samples_.Generation() &&
           samples_.SampleCount() >= painted_.sampleCount;
}

TextCellCache::Cell GraphPainter::TextCell(const QString& text) {
    return textCache_.Lookup(text, labelFont_, kYellow, kNavy, picture_);
}

QRegion GraphPainter::Changes(QSize size) {
    return ChangesFor(size, CurrentOverlay());
}

QRegion GraphPainter::ChangesFor(QSize size, const Overlay& overlay) {
    const QRect whole(QPoint(0, 0), size);
    if (!InPlace(size)) return whole;
    QRegion changes;
    const int first = std::max(1, painted_.sampleCount);
    const int last = samples_.SampleCount() - 1;
    if (first <= last) {
        // Only the rows the samples can paint: the columns of SNR and PA bars then stay clear
        // of the text line, and the region of a poll is fewer, smaller rectangles.
        const SampleReach reach = Reach();
        changes += QRect(
            QPoint(SampleColumn(first) + reach.left, std::max(0, reach.top)),
            QPoint(SampleColumn(last) + reach.right, std::min(size.height() - 1, reach.bottom)));
    }
    if (overlay.crossHair != painted_.crossHair) {
        for (const std::optional<QPoint>& at : {painted_.crossHair, overlay.crossHair}) {
            if (!at) continue;
            changes += QRect(kPlotLeft, at->y(), kPlotWidth, 1);
            changes += QRect(at->x(), kPlotTop, 1, geometry_.plotHeight);
        }
    }
    if (overlay.readoutShown != painted_.readoutShown || overlay.readout != painted_.readout) {
        changes += painted_.readoutCell;
        if (overlay.readoutShown) {
            const TextCellCache::Cell cell = TextCell(overlay.readout);
            changes += QRect(kReadoutX, geometry_.TextLineY(), cell.width, cell.height);
        }
    }
    return changes & whole;
}

const QImage& GraphPainter::RenderAll(QSize size) {
    painted_.valid = false;
    return Render(size);
}

const QImage& GraphPainter::Render(QSize size) {
    if (!PictureFits(size)) {
        if (picture_.size() != size) picture_ = QImage(size, QImage::Format_RGB32);
        // Text is laid out at the screen's resolution, as a point size converted for the screen.
        picture_.setDotsPerMeterX(dotsPerMetreX_);
        picture_.setDotsPerMeterY(dotsPerMetreY_);
        painted_.valid = false;
    }
    if (picture_.isNull()) {
        painted_ = Painted{};
        repainted_ = QRegion();
        textCells_.clear();
        return picture_;
    }
    const int sampleCount = samples_.SampleCount();
    samples_.PrepareSamples(InPlace(size) ? std::max(1, painted_.sampleCount) : 1, sampleCount - 1);
    const Overlay overlay = CurrentOverlay();  // a copy: the state it describes stays the same
    repainted_ = ChangesFor(size, overlay);
    if (!painted_.valid) {
        scaleCell_ = TextCell(ViewText(scaleText_.toUtf8().constData()));
        titleCell_ = TextCell(title_);
    }
    const TextCellCache::Cell readoutCell =
        overlay.readoutShown ? TextCell(overlay.readout) : TextCellCache::Cell{};
    Canvas canvas(&picture_);
    for (const QRect& clip : repainted_) {
        canvas.SetClip(clip);
        PaintSequence(canvas, overlay, readoutCell);
    }

    const int textY = geometry_.TextLineY();
    painted_ = Painted{true,
                       samples_.Generation(),
                       sampleCount,
                       overlay.crossHair,
                       overlay.readoutShown,
                       overlay.readout,
                       overlay.readoutShown
                           ? QRect(kReadoutX, textY, readoutCell.width, readoutCell.height)
                           : QRect()};
    textCells_ = {QRect(kPlotLeft, textY, scaleCell_.width, scaleCell_.height)};
    if (overlay.readoutShown) textCells_.push_back(painted_.readoutCell);
    textCells_.emplace_back(kTitlePos, QSize(titleCell_.width, titleCell_.height));
    return picture_;
}

// The whole paint sequence, drawn within the canvas's clip; only the samples whose columns
// reach into it are visited.
void GraphPainter::PaintSequence(Canvas& canvas, const Overlay& overlay,
                                 const TextCellCache::Cell& readoutCell) const {
    const QRect clip = canvas.Clip();
    FillBackground(canvas);
    canvas.FillSolidRect(kPlotLeft, kPlotTop, kPlotWidth, geometry_.plotHeight, kBlack);
    canvas.SelectPen(kYellow, 2);
    canvas.MoveTo(kPlotLeft, geometry_.baselineY);
    canvas.LineTo(kPlotRight, geometry_.baselineY);
    const SampleReach reach = Reach();
    if (clip.top() <= reach.bottom && clip.bottom() >= reach.top) {
        const int firstSample = std::max(1, SampleIndexAt(clip.left() - reach.right));
        const int lastSample =
            std::min(samples_.SampleCount() - 1, SampleIndexAt(clip.right() - reach.left));
        for (int i = firstSample; i <= lastSample; ++i) DrawSample(canvas, i, SampleColumn(i));
    }
    DrawFrameLines(canvas);
    grid_.PaintIn(canvas, clip, kWhite);

    canvas.FillSolidRect(kPlotLeft, kPlotTop, 1, 1, kNavy);  // also the texts' background
    canvas.SetTextColor(kYellow);
    const int textY = geometry_.TextLineY();
    canvas.TextOut(kPlotLeft, textY, scaleCell_);
    if (overlay.crossHair) {
        const QPoint at = *overlay.crossHair;
        canvas.SelectPen(kRed);
        canvas.MoveTo(kPlotLeft, at.y());
        canvas.LineTo(kPlotRight, at.y());
        canvas.MoveTo(at.x(), kPlotTop);
        canvas.LineTo(at.x(), geometry_.PlotBottom());
    }
    if (overlay.readoutShown) canvas.TextOut(kReadoutX, textY, readoutCell);
    canvas.TextOut(kTitlePos.x(), kTitlePos.y(), titleCell_);
}

// The navy background, painted only where the black plot area will not cover it: the same
// pixels as a fill of the whole picture, one image's worth of writes fewer.
void GraphPainter::FillBackground(Canvas& canvas) const {
    const int width = picture_.width();
    const int height = picture_.height();
    const int bottom = geometry_.PlotBottom();
    canvas.FillSolidRect(0, 0, width, kPlotTop, kNavy);
    canvas.FillSolidRect(0, kPlotTop, kPlotLeft, geometry_.plotHeight, kNavy);
    canvas.FillSolidRect(kPlotRight, kPlotTop, width - kPlotRight, geometry_.plotHeight, kNavy);
    canvas.FillSolidRect(0, bottom, width, height - bottom, kNavy);
}

void GraphPainter::DrawFrameLines(Canvas& canvas) const {
    const int bottom = geometry_.PlotBottom();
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
