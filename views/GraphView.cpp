// The shared frame: storage rule, off-screen paint sequence, cursor handling.

#include "GraphView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "CjkFont.h"
#include "Colours.h"

using namespace talvex::views;

namespace {

constexpr int kLabelPointSize = 10;
constexpr double kInchesPerMetre = 39.37007874;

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
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // the 2-px sunken client edge
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

CGraphView::~CGraphView() = default;

void CGraphView::ClearData() {
    sampleCount = 0;
    ZeroStorage();
    update();
}

int CGraphView::BeginBatch(int count, int* first) {
    const AppendPlan plan = PlanAppend(sampleCount, count);
    if (!plan.accepted) return 0;
    if (plan.restart) {
        ZeroStorage();
        sampleCount = 0;
    }
    *first = plan.first;
    return plan.count;
}

void CGraphView::CommitBatch(int copied) {
    sampleCount += copied;
    update();
}

void CGraphView::SetCursor(bool shown, QPoint point) {
    cursorShown = shown;
    if (shown) cursorPoint = point;
    update();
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

const QImage& CGraphView::Render(QSize clientSize) {
    if (m_picture.size() != clientSize) {
        m_picture = QImage(clientSize, QImage::Format_RGB32);
        // Text is laid out at the screen's resolution, as a point size converted for the screen.
        m_picture.setDotsPerMeterX(qRound(logicalDpiX() * kInchesPerMetre));
        m_picture.setDotsPerMeterY(qRound(logicalDpiY() * kInchesPerMetre));
    }
    if (m_picture.isNull()) {
        m_textCells.clear();
        return m_picture;
    }
    Canvas canvas(&m_picture);
    FillBackground(canvas, clientSize);
    canvas.FillSolidRect(kPlotLeft, kPlotTop, kPlotWidth, m_geometry.plotHeight, kBlack);
    canvas.SelectPen(kYellow, 2);
    canvas.MoveTo(kPlotLeft, m_geometry.baselineY);
    canvas.LineTo(kPlotRight, m_geometry.baselineY);
    for (int i = 1; i < sampleCount; ++i) DrawSample(canvas, i, SampleColumn(i));
    DrawFrameLines(canvas);
    DrawGridAndTicks(canvas);

    canvas.SetTextCache(&m_textCache);
    canvas.SelectFont(labelFont);
    canvas.FillSolidRect(kPlotLeft, kPlotTop, 1, 1, kNavy);  // also the texts' background
    canvas.SetTextColor(kYellow);
    canvas.TextOut(kPlotLeft, m_geometry.TextLineY(), m_scaleText);
    m_readout.clear();
    if (!(m_geometry.readoutNeedsSamples && sampleCount == 0)) DrawCursorAndReadout(canvas);
    canvas.TextOut(kTitlePos.x(), kTitlePos.y(), m_title);
    m_textCells = canvas.TextCells();
    return m_picture;
}

// The navy background, painted only where the black plot area will not cover it: the same
// pixels as a fill of the whole client area, one image's worth of writes fewer.
void CGraphView::FillBackground(Canvas& canvas, QSize clientSize) const {
    const int width = clientSize.width();
    const int height = clientSize.height();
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

void CGraphView::DrawGridAndTicks(Canvas& canvas) const {
    m_grid.ForEachIn(QRect(0, 0, m_picture.width(), m_picture.height()),
                     [&](int x, int y) { canvas.SetPixel(x, y, kWhite); });
}

void CGraphView::DrawCursorAndReadout(Canvas& canvas) {
    const int textY = m_geometry.TextLineY();
    if (cursorShown && m_geometry.CursorInPlot(cursorPoint)) {
        canvas.SelectPen(kRed);
        canvas.MoveTo(kPlotLeft, cursorPoint.y());
        canvas.LineTo(kPlotRight, cursorPoint.y());
        canvas.MoveTo(cursorPoint.x(), kPlotTop);
        canvas.LineTo(cursorPoint.x(), m_geometry.PlotBottom());
        m_readout = CursorReadout(SampleIndexAt(cursorPoint.x()));
    } else {
        m_readout = IdleReadout();
    }
    canvas.TextOut(kReadoutX, textY, m_readout);
}

QPoint CGraphView::ClientPoint(QPoint widgetPoint) const {
    return widgetPoint - contentsRect().topLeft();
}

void CGraphView::paintEvent(QPaintEvent* /*event*/) {
    const QRect client = contentsRect();
    QPainter painter(this);
    if (!client.isEmpty()) painter.drawImage(client.topLeft(), Render(client.size()));
    DrawSunkenEdge(painter);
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
    const QPoint at = event->position().toPoint();
    if (cursorShown && InClientArea(at)) {
        cursorPoint = ClientPoint(at);
        update();
    }
    QFrame::mouseMoveEvent(event);
}

void CGraphView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InClientArea(event->position().toPoint())) {
        cursorShown = !cursorShown;
        if (cursorShown) cursorPoint = ClientPoint(event->position().toPoint());
        update();
    }
    QFrame::mouseDoubleClickEvent(event);
}
