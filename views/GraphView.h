#pragma once
// CGraphView: the frame the three graph views share, written once.
//
// It keeps sampleCount, labelFont (10-pt Song/Ming CJK font, drawn without antialiasing as GDI
// draws such a face at this size, in whole yellow pixels), cursorPoint and cursorShown, the
// append-and-restart rule and the paint sequence: background, plot, baseline, samples (the
// view's), border, grid, ticks, scale text, cross-hair and read-out (the view's texts), title.
// The background is never erased. A double-click toggles the cursor, mouse moves steer it while
// it is on; only the client area counts, the mouse is not captured: while a button held since a
// press elsewhere (another view, the window) makes Qt send the moves there, the view under the
// pointer still follows it. Coordinates are client pixels: inside the 2-px sunken edge.
//
// Painting only what changed: the off-screen picture is kept between paints together with what
// it shows (samples drawn, cross-hair, read-out and its cell). A change asks for a repaint of
// the part of the picture it alters: the columns of new samples, the old and new cross-hair
// lines, the old and new read-out cells; a restart, ClearData, a new client size or screen
// resolution, all of it. That part is brought up to date by running the same paint sequence
// clipped to it (the canvas paints exactly the pixels inside the clip that an unclipped run
// paints), so the kept picture is always the one a whole run gives; the widget copies only
// that part to the screen.
//
// Choices where the behaviour is open:
// - A batch of more than 4096 entries keeps its first 4096 (the storage's size); a batch with
//   a null array is ignored like a count of 0. A batch of 1000 to 4096 (the window passes at
//   most ten) is stored whole after the restart, as the rule says: its samples from index 1000
//   on fall on the plot's right border or beyond it (clipped at the picture's edge).
// - The picture is always rendered at the client size; an empty client area paints nothing.
// - A change that alters nothing on the picture (a mouse move to the same point, a cursor
//   switched on outside the plot of an empty SNR view) causes no repaint.

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "Canvas.h"
#include "FrameGeometry.h"
#include "GridAndTicks.h"
#include "TextCellCache.h"

class CGraphView : public QFrame {
  public:
    ~CGraphView() override;

    /// Empties the storage (zero-filled) and repaints; the cursor stays as it is.
    void ClearData();

    /// The picture for a client area of the given size (what a paint shows), brought up to
    /// date by repainting only what changed since the last Render.
    const QImage& Render(QSize clientSize);
    /// The same picture, every pixel painted again by the whole paint sequence.
    const QImage& RenderAll(QSize clientSize);
    /// The part of the picture the last Render painted.
    const QRegion& LastRepainted() const { return m_repainted; }
    /// Text cells of the picture, in drawing order.
    const std::vector<QRect>& TextCells() const { return m_textCells; }
    /// The read-out the picture shows; empty when it shows none.
    const QString& LastReadout() const { return m_painted.readout; }

    int SampleCount() const { return sampleCount; }
    bool CursorShown() const { return cursorShown; }
    QPoint CursorPoint() const { return cursorPoint; }
    /// Switches the cursor on at point (client pixels) or off, and repaints.
    void SetCursor(bool shown, QPoint point);
    /// The pointer at widgetPoint (widget pixels) over the view: steers the cursor while it is on.
    void FollowPointer(QPoint widgetPoint);
    const QFont& LabelFont() const { return labelFont; }
    /// The smallest client area that holds the whole picture: 1036 px wide, the text line high.
    QSize MinimumClientSize() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    CGraphView(const talvex::views::ViewGeometry& geometry, const QString& scaleText,
               const QString& title, QWidget* parent);

    /// Where a sample's drawing may paint: columns x + left .. x + right around its own, rows
    /// top .. bottom.
    struct SampleReach {
        int left;
        int right;
        int top;
        int bottom;
    };

    /// Applies the restart rule for a batch; the number of entries to copy from the returned
    /// index on, or 0 when the batch is ignored. Call CommitBatch afterwards.
    int BeginBatch(int count, int* first);
    void CommitBatch(int copied);

    /// Zeroes the first `used` entries of every series. The rest are zero already: samples are
    /// only ever appended behind the last, and a restart or clear zeroes those in use.
    virtual void ZeroStorage(int used) = 0;
    /// Runs what painting does to the stored samples first .. last (in increasing order),
    /// before any of them is drawn; entries already through it stay as they are.
    virtual void PrepareSamples(int first, int last);
    /// Draws sample i (1 .. sampleCount - 1) in column x.
    virtual void DrawSample(talvex::views::Canvas& canvas, int i, int x) const = 0;
    virtual SampleReach Reach() const;
    /// Read-out with the cross-hair over sample index k (1 .. 999), as the next paint shows it.
    virtual QString CursorReadout(int k) const = 0;
    virtual QString IdleReadout() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    int sampleCount = 0;

  private:
    // What the cursor step draws: the cross-hair (when it is in the plot) and the read-out.
    struct Overlay {
        std::optional<QPoint> crossHair;
        bool readoutShown = false;
        QString readout;
    };
    // What the kept picture shows.
    struct Painted {
        bool valid = false;
        unsigned storageGeneration = 0;
        int sampleCount = 0;
        std::optional<QPoint> crossHair;
        bool readoutShown = false;
        QString readout;
        QRect readoutCell;
    };

    const Overlay& CurrentOverlay();
    /// Whether the kept picture can be updated in place for a client area of this size.
    bool PictureFits(QSize clientSize) const;
    /// The part of a picture of this size that differs from the kept one once overlay is drawn.
    QRegion Changes(QSize clientSize, const Overlay& overlay);
    /// The samples or the cursor changed: counts the change and asks for the region it alters.
    void RequestRepaint();
    talvex::views::TextCellCache::Cell TextCell(const QString& text);
    void PaintSequence(talvex::views::Canvas& canvas, const Overlay& overlay,
                       const talvex::views::TextCellCache::Cell& readoutCell) const;
    void FillBackground(talvex::views::Canvas& canvas) const;
    void DrawFrameLines(talvex::views::Canvas& canvas) const;
    void DrawSunkenEdge(QPainter& painter) const;
    QPoint ClientPoint(QPoint widgetPoint) const;
    bool InClientArea(QPoint widgetPoint) const;

    const talvex::views::ViewGeometry m_geometry;
    const talvex::views::GridAndTicks m_grid;
    const QString m_scaleText;
    const QString m_title;
    QFont labelFont;
    QPoint cursorPoint;
    bool cursorShown = false;
    unsigned m_storageGeneration = 0;  // counts restarts and clears
    unsigned m_stateVersion = 0;       // counts every change of samples or cursor
    bool m_overlayKnown = false;
    unsigned m_overlayVersion = 0;
    Overlay m_overlay;  // for m_overlayVersion
    QImage m_picture;
    talvex::views::TextCellCache::Cell m_scaleCell;
    talvex::views::TextCellCache::Cell m_titleCell;
    talvex::views::TextCellCache m_textCache;
    Painted m_painted;
    QRegion m_repainted;
    std::vector<QRect> m_textCells;
};
