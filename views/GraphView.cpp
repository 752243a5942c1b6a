// The shared frame: storage rule, off-screen paint sequence (repainting only what changed),
// cursor handling.

#include "GraphView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "CjkFont.h"
#include "Colours.h"
#include "ViewText.h"

using namespace talvex::views;

namespace {

constexpr int kLabelPointSize = 10;
constexpr int kCopyRows = 64;  // rows per copy to the backing store
constexpr double kInchesPerMetre = 39.37007874;

int DotsPerMetre(int dpi) {
    return qRound(dpi * kInchesPerMetre);
}

// While a button is held, Qt sends the pointer's moves to the widget the button was pressed on
// (its implicit grab), wherever the pointer goes. The views do not capture the mouse, so such a
// move over another view is handed to that view too. One filter for all views, installed on the
// application while any view exists.
class PointerFollower : public QObject {
  public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::MouseMove || !receiver->isWidgetType()) return false;
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() == Qt::NoButton) return false;  // no grab: the view has its move
        const QPoint at = move->globalPosition().toPoint();
        for (QWidget* w = QApplication::widgetAt(at); w != nullptr; w = w->parentWidget()) {
            auto* view = dynamic_cast<CGraphView*>(w);
            if (view == nullptr) continue;
            if (view != receiver) view->FollowPointer(view->mapFromGlobal(at));
            break;
        }
        return false;
    }
};

int g_views = 0;
PointerFollower* g_follower = nullptr;

}  // namespace

CGraphView::CGraphView(const ViewGeometry& geometry, const QString& scaleText, const QString& title,
                       QWidget* parent)
    : QFrame(parent),
      m_geometry(geometry),
      m_grid(geometry),
      m_scaleText(scaleText),
      m_title(title),
      labelFont(SongFont(kLabelPointSize)) {
    labelFont.setStyleStrategy(QFont::NoAntialias);
    // Whatever the system's default (fontconfig's hintstyle): the same glyphs and advances on
    // every machine with the same font file and FreeType.
    labelFont.setHintingPreference(QFont::PreferVerticalHinting);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // the 2-px sunken client edge
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    if (g_views++ == 0 && QCoreApplication::instance() != nullptr) {
        g_follower = new PointerFollower;
        QCoreApplication::instance()->installEventFilter(g_follower);
    }
}

CGraphView::~CGraphView() {
    if (--g_views == 0 && g_follower != nullptr) {
        delete g_follower;  // removes itself from the application's filters
        g_follower = nullptr;
    }
}

void CGraphView::ClearData() {
    ZeroStorage(sampleCount);
    sampleCount = 0;
    ++m_storageGeneration;
    ++m_stateVersion;
    update();
}

int CGraphView::BeginBatch(int count, int* first) {
    const AppendPlan plan = PlanAppend(sampleCount, count);
    if (!plan.accepted) return 0;
    if (plan.restart) {
        ZeroStorage(sampleCount);
        ++m_storageGeneration;
        sampleCount = 0;
    }
    *first = plan.first;
    return plan.count;
}

void CGraphView::CommitBatch(int copied) {
    sampleCount += copied;
    RequestRepaint();
}

void CGraphView::PrepareSamples(int /*first*/, int /*last*/) {}

CGraphView::SampleReach CGraphView::Reach() const {
    return {0, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
}

void CGraphView::SetCursor(bool shown, QPoint point) {
    cursorShown = shown;
    if (shown) cursorPoint = point;
    RequestRepaint();
}

QSize CGraphView::MinimumClientSize() const {
    return QSize(kMinClientWidth, m_geometry.TextLineY() + QFontMetrics(labelFont, this).height());
}

QSize CGraphView::minimumSizeHint() const {
    const int edge = 2 * frameWidth();
    return MinimumClientSize() + QSize(edge, edge);
}

QSize CGraphView::sizeHint() const {
    return minimumSizeHint();
}

// Formatted once per change of the state: the change asks for its region with it, the paint
// draws it (the read-outs read the samples as the paint leaves them, so painting between does
// not alter it).
const CGraphView::Overlay& CGraphView::CurrentOverlay() {
    if (m_overlayVersion == m_stateVersion && m_overlayKnown) return m_overlay;
    m_overlay = Overlay{};
    m_overlayKnown = true;
    m_overlayVersion = m_stateVersion;
    if (m_geometry.readoutNeedsSamples && sampleCount == 0) return m_overlay;
    m_overlay.readoutShown = true;
    if (cursorShown && m_geometry.CursorInPlot(cursorPoint)) {
        m_overlay.crossHair = cursorPoint;
        m_overlay.readout = CursorReadout(SampleIndexAt(cursorPoint.x()));
    } else {
        m_overlay.readout = IdleReadout();
    }
    return m_overlay;
}

bool CGraphView::PictureFits(QSize clientSize) const {
    return m_painted.valid && m_picture.size() == clientSize &&
           m_picture.dotsPerMeterX() == DotsPerMetre(logicalDpiX()) &&
           m_picture.dotsPerMeterY() == DotsPerMetre(logicalDpiY());
}

TextCellCache::Cell CGraphView::TextCell(const QString& text) {
    return m_textCache.Lookup(text, labelFont, kYellow, kNavy, m_picture);
}

QRegion CGraphView::Changes(QSize clientSize, const Overlay& overlay) {
    const QRect whole(QPoint(0, 0), clientSize);
    if (!PictureFits(clientSize) || m_painted.storageGeneration != m_storageGeneration ||
        sampleCount < m_painted.sampleCount) {
        return whole;
    }
    QRegion changes;
    const int first = std::max(1, m_painted.sampleCount);
    const int last = sampleCount - 1;
    if (first <= last) {
        const SampleReach reach = Reach();
        changes += QRect(QPoint(SampleColumn(first) + reach.left, 0),
                         QPoint(SampleColumn(last) + reach.right, clientSize.height() - 1));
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

void CGraphView::changeEvent(QEvent* event) {
    // The scale and the read-out in the language now chosen: the whole picture again.
    if (event->type() == QEvent::LanguageChange) {
        m_painted.valid = false;
        ++m_stateVersion;
        update();
    }
    QFrame::changeEvent(event);
}

void CGraphView::RequestRepaint() {
    ++m_stateVersion;
    const QRect client = contentsRect();
    if (!isVisible() || client.isEmpty()) return;  // a hidden view is painted whole when shown
    if (!PictureFits(client.size())) {
        update();
        return;
    }
    const QRegion changes = Changes(client.size(), CurrentOverlay());
    if (!changes.isEmpty()) update(changes.translated(client.topLeft()));
}

const QImage& CGraphView::RenderAll(QSize clientSize) {
    m_painted.valid = false;
    return Render(clientSize);
}

const QImage& CGraphView::Render(QSize clientSize) {
    if (m_picture.size() != clientSize || !PictureFits(clientSize)) {
        if (m_picture.size() != clientSize) m_picture = QImage(clientSize, QImage::Format_RGB32);
        // Text is laid out at the screen's resolution, as a point size converted for the screen.
        m_picture.setDotsPerMeterX(DotsPerMetre(logicalDpiX()));
        m_picture.setDotsPerMeterY(DotsPerMetre(logicalDpiY()));
        m_painted.valid = false;
    }
    if (m_picture.isNull()) {
        m_painted = Painted{};
        m_repainted = QRegion();
        m_textCells.clear();
        return m_picture;
    }
    const bool inPlace = PictureFits(clientSize) &&
                         m_painted.storageGeneration == m_storageGeneration &&
                         sampleCount >= m_painted.sampleCount;
    PrepareSamples(inPlace ? std::max(1, m_painted.sampleCount) : 1, sampleCount - 1);
    const Overlay overlay = CurrentOverlay();  // a copy: the state it describes stays the same
    m_repainted = Changes(clientSize, overlay);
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
                        m_storageGeneration,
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
void CGraphView::PaintSequence(Canvas& canvas, const Overlay& overlay,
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
        const int lastSample = std::min(sampleCount - 1, SampleIndexAt(clip.right() - reach.left));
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
// pixels as a fill of the whole client area, one image's worth of writes fewer.
void CGraphView::FillBackground(Canvas& canvas) const {
    const int width = m_picture.width();
    const int height = m_picture.height();
    const int bottom = m_geometry.PlotBottom();
    canvas.FillSolidRect(0, 0, width, kPlotTop, kNavy);
    canvas.FillSolidRect(0, kPlotTop, kPlotLeft, m_geometry.plotHeight, kNavy);
    canvas.FillSolidRect(kPlotRight, kPlotTop, width - kPlotRight, m_geometry.plotHeight, kNavy);
    canvas.FillSolidRect(0, bottom, width, height - bottom, kNavy);
}

void CGraphView::DrawFrameLines(Canvas& canvas) const {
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

QPoint CGraphView::ClientPoint(QPoint widgetPoint) const {
    return widgetPoint - contentsRect().topLeft();
}

// Copies only the part asked for: Render has brought the whole kept picture up to date. The whole
// picture is drawn clipped to each part, never a part as its own source rectangle: at a
// fractional device-pixel ratio a device pixel straddling two columns would then be left to
// neither. The copy goes in pieces of at most 64 rows: Qt's raster engine hands a taller one to
// its thread pool, and waking it cost more than copying the few columns of a poll (measured in
// views_bench).
void CGraphView::paintEvent(QPaintEvent* event) {
    const QRect client = contentsRect();
    QPainter painter(this);
    if (!client.isEmpty()) {
        const QImage& picture = Render(client.size());
        for (const QRect& part : event->region() & client) {
            for (int top = part.top(); top <= part.bottom(); top += kCopyRows) {
                painter.setClipRect(part.left(), top, part.width(),
                                    std::min(kCopyRows, part.bottom() - top + 1));
                painter.drawImage(client.topLeft(), picture);
            }
        }
        painter.setClipping(false);
    }
    if (!client.contains(event->region().boundingRect())) DrawSunkenEdge(painter);
}

// The pixels qDrawWinPanel paints for a sunken panel (outer dark/light, inner shadow/midlight),
// as solid rectangles: its polylines cost as much as the rest of the copy to the screen.
void CGraphView::DrawSunkenEdge(QPainter& painter) const {
    const int w = width();
    const int h = height();
    if (w < 2 || h < 2) return;
    const QPalette& colours = palette();
    painter.fillRect(0, 0, 1, h - 1, colours.dark().color());
    painter.fillRect(1, 0, w - 2, 1, colours.dark().color());
    painter.fillRect(0, h - 1, w, 1, colours.light().color());
    painter.fillRect(w - 1, 0, 1, h - 1, colours.light().color());
    if (w <= 4 || h <= 4) return;
    painter.fillRect(1, 1, 1, h - 3, colours.shadow().color());
    painter.fillRect(2, 1, w - 4, 1, colours.shadow().color());
    painter.fillRect(1, h - 2, w - 2, 1, colours.midlight().color());
    painter.fillRect(w - 2, 1, 1, h - 3, colours.midlight().color());
}

bool CGraphView::InClientArea(QPoint widgetPoint) const {
    return contentsRect().contains(widgetPoint);
}

// Qt keeps sending moves to the view while a button pressed over it is held, wherever the
// pointer goes, and delivers those over the sunken edge too: only the client area counts.
void CGraphView::mouseMoveEvent(QMouseEvent* event) {
    FollowPointer(event->position().toPoint());
    QFrame::mouseMoveEvent(event);
}

void CGraphView::FollowPointer(QPoint widgetPoint) {
    if (!cursorShown || !InClientArea(widgetPoint)) return;
    cursorPoint = ClientPoint(widgetPoint);
    RequestRepaint();
}

void CGraphView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InClientArea(event->position().toPoint())) {
        cursorShown = !cursorShown;
        if (cursorShown) cursorPoint = ClientPoint(event->position().toPoint());
        RequestRepaint();
    }
    QFrame::mouseDoubleClickEvent(event);
}
