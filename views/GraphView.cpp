// The widget of a graph view: its picture on the screen, repaints of what changed, the cursor
// steered by the pointer.

#include "GraphView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

using namespace talvex::views;

namespace {

constexpr int kCopyRows = 64;  // rows per copy to the backing store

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

CGraphView::CGraphView(std::unique_ptr<Graph> graph, QWidget* parent)
    : QFrame(parent), m_graph(std::move(graph)), m_seenVersion(m_graph->Samples().Version()) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // the 2-px sunken client edge
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The client area is inside the sunken edge only: no platform's safe area reaches into a
    // child view, and asking for it on every repaint request walks up to the window.
    setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea, false);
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

GraphPainter& CGraphView::PainterForScreen() const {
    GraphPainter& painter = m_graph->Painter();
    painter.SetResolution(logicalDpiX(), logicalDpiY());
    return painter;
}

void CGraphView::ClearData() {
    Samples().Clear();
    update();
    m_seenVersion = Samples().Version();
}

void CGraphView::SetCursor(bool shown, QPoint point) {
    Samples().SetCursor(shown, point);
    RepaintChanges();
}

QSize CGraphView::MinimumClientSize() const {
    return PainterForScreen().MinimumSize();
}

QSize CGraphView::minimumSizeHint() const {
    const int edge = 2 * frameWidth();
    return MinimumClientSize() + QSize(edge, edge);
}

QSize CGraphView::sizeHint() const {
    return minimumSizeHint();
}

const QImage& CGraphView::Render(QSize clientSize) {
    return PainterForScreen().Render(clientSize);
}

const QImage& CGraphView::RenderAll(QSize clientSize) {
    return PainterForScreen().RenderAll(clientSize);
}

void CGraphView::changeEvent(QEvent* event) {
    // The scale and the read-out in the language now chosen: the whole picture again.
    if (event->type() == QEvent::LanguageChange) {
        Painter().Invalidate();
        update();
    }
    QFrame::changeEvent(event);
}

void CGraphView::RepaintChanges() {
    if (Samples().Version() == m_seenVersion) return;  // nothing changed
    m_seenVersion = Samples().Version();
    const QRect client = contentsRect();
    if (!isVisible() || client.isEmpty()) return;  // a hidden view is painted whole when shown
    GraphPainter& painter = PainterForScreen();
    if (!painter.PictureFits(client.size())) {
        update();
        return;
    }
    const QRegion changes = painter.Changes(client.size());
    if (!changes.isEmpty()) update(changes.translated(client.topLeft()));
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
    if (!InClientArea(widgetPoint)) return;
    Samples().FollowPointer(ClientPoint(widgetPoint));
    RepaintChanges();
}

void CGraphView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InClientArea(event->position().toPoint())) {
        Samples().ToggleCursor(ClientPoint(event->position().toPoint()));
        RepaintChanges();
    }
    QFrame::mouseDoubleClickEvent(event);
}
