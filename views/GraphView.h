#pragma once
// CGraphView: the widget that shows a graph view's picture (talvex::views::Graph: its samples
// and their painter) inside a 2-px sunken edge, and steers its cursor.
//
// A double-click toggles the cursor, mouse moves steer it while it is on; only the client area
// counts, the mouse is not captured: while a button held since a press elsewhere (another view,
// the window) makes Qt send the moves there, the view under the pointer still follows it.
// Coordinates are client pixels: inside the sunken edge. The background is never erased.
//
// A change of the samples or the cursor asks for a repaint of the part of the picture it alters
// (the painter's Changes); the paint brings the kept picture up to date and copies only that
// part to the screen. A hidden view, or one whose picture does not fit its client area (a new
// size or screen resolution), is painted whole.

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

#include "Graph.h"

class CGraphView : public QFrame {
  public:
    /// A view showing graph.
    explicit CGraphView(std::unique_ptr<talvex::views::Graph> graph, QWidget* parent = nullptr);
    ~CGraphView() override;

    talvex::views::GraphSamples& Samples() { return m_graph->Samples(); }
    const talvex::views::GraphSamples& Samples() const { return m_graph->Samples(); }
    /// Asks for a repaint of what the samples' changes since the last call alter.
    void RepaintChanges();

    /// Empties the storage (zero-filled) and repaints; the cursor stays as it is.
    void ClearData();

    /// The picture for a client area of the given size (what a paint shows), brought up to
    /// date by repainting only what changed since the last Render.
    const QImage& Render(QSize clientSize);
    /// The same picture, every pixel painted again by the whole paint sequence.
    const QImage& RenderAll(QSize clientSize);
    /// The part of the picture the last Render painted.
    const QRegion& LastRepainted() const { return Painter().LastRepainted(); }
    /// Text cells of the picture, in drawing order.
    const std::vector<QRect>& TextCells() const { return Painter().TextCells(); }
    /// The read-out the picture shows; empty when it shows none.
    const QString& LastReadout() const { return Painter().LastReadout(); }

    int SampleCount() const { return Samples().SampleCount(); }
    bool CursorShown() const { return Samples().CursorShown(); }
    QPoint CursorPoint() const { return Samples().CursorPoint(); }
    /// Switches the cursor on at point (client pixels) or off, and repaints.
    void SetCursor(bool shown, QPoint point);
    /// The pointer at widgetPoint (widget pixels) over the view: steers the cursor while it is on.
    void FollowPointer(QPoint widgetPoint);
    const QFont& LabelFont() const { return Painter().LabelFont(); }
    /// The smallest client area that holds the whole picture: 1036 px wide, the text line high.
    QSize MinimumClientSize() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    talvex::views::GraphPainter& Painter() { return m_graph->Painter(); }
    const talvex::views::GraphPainter& Painter() const { return m_graph->Painter(); }
    /// The painter at this widget's screen resolution.
    talvex::views::GraphPainter& PainterForScreen() const;
    void DrawSunkenEdge(QPainter& painter) const;
    QPoint ClientPoint(QPoint widgetPoint) const;
    bool InClientArea(QPoint widgetPoint) const;

    std::unique_ptr<talvex::views::Graph> m_graph;
    unsigned m_seenVersion = 0;  // the samples' version the last repaint request covered
};
