#pragma once
// CGraphView: the frame the three graph views share, written once.
//
// It keeps sampleCount, labelFont (10-pt Song/Ming CJK font, drawn without antialiasing as GDI
// draws such a face at this size, in whole yellow pixels), cursorPoint and cursorShown, the
// append-and-restart rule and the paint sequence: background, plot, baseline, samples (the
// view's), border, grid, ticks, scale text, cross-hair and read-out (the view's texts), title.
// A paint renders the whole picture off-screen into an image and copies it to the widget in one
// step; the background is never erased. A double-click toggles the cursor, mouse moves steer it
// while it is on; only the client area counts, the mouse is not captured. Coordinates are
// client pixels: inside the 2-px sunken edge.
//
// Choices where the behaviour is open:
// - A batch of more than 4096 entries keeps its first 4096 (the storage's size); a batch with
//   a null array is ignored like a count of 0. A batch of 1000 to 4096 (the window passes at
//   most ten) is stored whole after the restart, as the rule says: its samples from index 1000
//   on fall on the plot's right border or beyond it (clipped at the picture's edge).
// - The picture is always rendered at the client size; an empty client area paints nothing.

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "Canvas.h"
#include "FrameGeometry.h"
#include "GridAndTicks.h"

class CGraphView : public QFrame {
  public:
    ~CGraphView() override;

    /// Empties the storage (zero-filled) and repaints; the cursor stays as it is.
    void ClearData();

    /// Renders the whole picture for a client area of the given size (what a paint shows).
    const QImage& Render(QSize clientSize);
    /// Text cells filled by the last Render, in drawing order.
    const std::vector<QRect>& TextCells() const { return m_textCells; }
    /// The read-out the last Render drew; empty when it drew none.
    const QString& LastReadout() const { return m_readout; }

    int SampleCount() const { return sampleCount; }
    bool CursorShown() const { return cursorShown; }
    QPoint CursorPoint() const { return cursorPoint; }
    /// Switches the cursor on at point (client pixels) or off, and repaints.
    void SetCursor(bool shown, QPoint point);
    const QFont& LabelFont() const { return labelFont; }
    /// The smallest client area that holds the whole picture: 1036 px wide, the text line high.
    QSize MinimumClientSize() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    CGraphView(const talvex::views::ViewGeometry& geometry, const QString& scaleText,
               const QString& title, QWidget* parent);

    /// Applies the restart rule for a batch; the number of entries to copy from the returned
    /// index on, or 0 when the batch is ignored. Call CommitBatch afterwards.
    int BeginBatch(int count, int* first);
    void CommitBatch(int copied);

    virtual void ZeroStorage() = 0;
    /// Draws sample i (1 .. sampleCount - 1) in column x.
    virtual void DrawSample(talvex::views::Canvas& canvas, int i, int x) = 0;
    /// Read-out with the cross-hair over sample index k (1 .. 999).
    virtual QString CursorReadout(int k) const = 0;
    virtual QString IdleReadout() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    int sampleCount = 0;

  private:
    void FillBackground(talvex::views::Canvas& canvas, QSize clientSize) const;
    void DrawFrameLines(talvex::views::Canvas& canvas) const;
    void DrawSunkenEdge(QPainter& painter) const;
    void DrawGridAndTicks(talvex::views::Canvas& canvas) const;
    void DrawCursorAndReadout(talvex::views::Canvas& canvas);
    QPoint ClientPoint(QPoint widgetPoint) const;
    bool InClientArea(QPoint widgetPoint) const;

    const talvex::views::ViewGeometry m_geometry;
    const talvex::views::GridAndTicks m_grid;
    const QString m_scaleText;
    const QString m_title;
    QFont labelFont;
    QPoint cursorPoint;
    bool cursorShown = false;
    QImage m_picture;
    talvex::views::TextCellCache m_textCache;
    std::vector<QRect> m_textCells;
    QString m_readout;
};
