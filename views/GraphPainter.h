#pragma once
// GraphPainter: the picture of a view's samples (GraphSamples), painted off-screen with no
// widget. It keeps labelFont (10-pt Song/Ming CJK font, drawn without antialiasing as GDI draws
// such a face at this size, in whole yellow pixels) and the paint sequence: background, plot,
// baseline, samples (the view's), border, grid, ticks, scale text, cross-hair and read-out (the
// view's texts), title. Text is laid out at a resolution in dots per inch: the primary screen's
// unless set (a widget sets its own screen's).
//
// Painting only what changed: the picture is kept between renders together with what it shows
// (samples drawn, cross-hair, read-out and its cell). Changes() is the part of the picture that
// the samples' changes since alter: the columns of new samples, the old and new cross-hair
// lines, the old and new read-out cells; after a restart, a clear, a new size or resolution, all
// of it. Render brings that part up to date by running the same paint sequence clipped to it
// (the canvas paints exactly the pixels inside the clip that an unclipped run paints), so the
// kept picture is always the one a whole run gives.
//
// Choices where the behaviour is open:
// - An empty size paints nothing.
// - A change that alters nothing on the picture (the cursor moved to the same point, switched
//   on outside the plot of an empty SNR view) has an empty region.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "FrameGeometry.h"
#include "GraphSamples.h"
#include "GridAndTicks.h"
#include "TextCellCache.h"

namespace talvex::views {

class GraphPainter {
  public:
    virtual ~GraphPainter();
    GraphPainter(const GraphPainter&) = delete;
    GraphPainter& operator=(const GraphPainter&) = delete;

    /// The picture of the samples at this size, brought up to date by repainting only what
    /// changed since the last Render.
    const QImage& Render(QSize size);
    /// The same picture, every pixel painted again by the whole paint sequence.
    const QImage& RenderAll(QSize size);
    /// The part of the picture the last Render painted.
    const QRegion& LastRepainted() const { return m_repainted; }
    /// Text cells of the picture, in drawing order.
    const std::vector<QRect>& TextCells() const { return m_textCells; }
    /// The read-out the picture shows; empty when it shows none.
    const QString& LastReadout() const { return m_painted.readout; }

    /// What a Render at this size would repaint now.
    QRegion Changes(QSize size);
    /// Whether the kept picture is of this size and resolution (else Render paints it whole).
    bool PictureFits(QSize size) const;
    /// The next Render paints everything again (the texts' language changed).
    void Invalidate();

    /// The resolution text is laid out at, in dots per inch.
    void SetResolution(int dpiX, int dpiY);
    const QFont& LabelFont() const { return labelFont; }
    const ViewGeometry& Geometry() const { return m_geometry; }
    /// The scale text as written in the source (drawn translated) and the title.
    const QString& ScaleText() const { return m_scaleText; }
    const QString& Title() const { return m_title; }
    /// The smallest size that holds the whole picture: 1036 px wide, the text line high.
    QSize MinimumSize() const;

  protected:
    GraphPainter(GraphSamples& samples, const ViewGeometry& geometry, const QString& scaleText,
                 const QString& title);

    /// Where a sample's drawing may paint: columns x + left .. x + right around its own, rows
    /// top .. bottom.
    struct SampleReach {
        int left;
        int right;
        int top;
        int bottom;
    };

    /// Draws sample i (1 .. SampleCount() - 1) in column x.
    virtual void DrawSample(Canvas& canvas, int i, int x) const = 0;
    virtual SampleReach Reach() const;
    /// Read-out with the cross-hair over sample index k (1 .. 999), as the next paint shows it.
    virtual QString CursorReadout(int k) const = 0;
    virtual QString IdleReadout() const = 0;
    /// Whether IdleReadout() is the same whatever the samples: then it is formatted once per
    /// language, not on every change of the samples.
    virtual bool IdleReadoutIsFixed() const { return false; }
    /// ViewText(source), looked up once per language: for texts formatted on every report.
    QString Translated(const char* source) const;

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
        unsigned generation = 0;
        int sampleCount = 0;
        std::optional<QPoint> crossHair;
        bool readoutShown = false;
        QString readout;
        QRect readoutCell;
    };

    const Overlay& CurrentOverlay();
    /// Whether the kept picture can be brought up to date in place at this size.
    bool InPlace(QSize size) const;
    QRegion ChangesFor(QSize size, const Overlay& overlay);
    TextCellCache::Cell TextCell(const QString& text);
    void PaintSequence(Canvas& canvas, const Overlay& overlay,
                       const TextCellCache::Cell& readoutCell) const;
    void FillBackground(Canvas& canvas) const;
    void DrawFrameLines(Canvas& canvas) const;

    GraphSamples& m_samples;
    const ViewGeometry m_geometry;
    const GridAndTicks m_grid;
    const QString m_scaleText;
    const QString m_title;
    QFont labelFont;
    int m_dotsPerMetreX;
    int m_dotsPerMetreY;
    bool m_overlayKnown = false;
    unsigned m_overlayVersion = 0;
    Overlay m_overlay;  // for m_overlayVersion
    std::optional<QString> m_fixedIdleReadout;
    mutable std::vector<std::pair<const char*, QString>> m_translated;  // this language's
    QImage m_picture;
    TextCellCache::Cell m_scaleCell;
    TextCellCache::Cell m_titleCell;
    TextCellCache m_textCache;
    Painted m_painted;
    QRegion m_repainted;
    std::vector<QRect> m_textCells;
};

}  // namespace talvex::views
