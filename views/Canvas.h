#pragma once
// Canvas: a small drawing layer over a 32-bit image (QImage::Format_RGB32) with the pixel rules
// of GDI that the graph views rely on. Everything is clipped to the image and to the clip
// rectangle (the whole image unless set): a drawing clipped to a rectangle paints there exactly
// the pixels it paints unclipped, and nothing elsewhere.
//
// - FillSolidRect paints exactly x..x+w-1 by y..y+h-1 and makes its colour the background
//   colour of later texts.
// - MoveTo/LineTo with a solid pen: the start point is painted, the end point never is.
//   A 1-px pen steps along the major axis (Bresenham; ties round towards the start's side), so
//   horizontal, vertical and 45-degree lines are exact. A 2-px pen paints the 2x2 square
//   (x-1..x, y-1..y) at every point from the start to the end inclusive: a horizontal line covers
//   its lower x - 1 to its upper x in rows y - 1..y, as GDI's round-capped wide pen does.
// - Ellipse(left, top, right, bottom): the pixels of the box left..right-1 by top..bottom-1 that
//   lie in the inscribed ellipse; those with a 4-neighbour outside it take the pen colour, the
//   others the white brush. Exact for the 4x4 dots of the views (8 outline, 4 fill pixels).
// - TextOut (opaque mode): the cell x..x+cx-1 by y..y+height-1 (cx the text's advance, height
//   the font's ascent + descent) is filled with the background colour, then the glyphs are drawn
//   in the text colour with Qt's font engine, clipped to the cell. With a TextCellCache set,
//   the cell is copied from the cache (the same pixels) instead of being drawn again.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <vector>

#include "TextCellCache.h"

namespace talvex::views {

class Canvas {
  public:
    /// Draws into image, which must be Format_RGB32 and outlive the canvas.
    explicit Canvas(QImage* image);

    /// Limits every later drawing to rect (within the image).
    void SetClip(const QRect& rect);
    const QRect& Clip() const { return m_clip; }

    void FillSolidRect(int x, int y, int width, int height, QRgb colour);
    void SetPixel(int x, int y, QRgb colour);

    /// Selects a solid pen of the given colour and width (1 or 2 px).
    void SelectPen(QRgb colour, int width = 1);
    void MoveTo(int x, int y) { m_position = QPoint(x, y); }
    /// Draws from the current position to (x, y), without (x, y), and moves there.
    void LineTo(int x, int y);
    void Ellipse(int left, int top, int right, int bottom);

    void SelectFont(const QFont& font) { m_font = font; }
    void SetTextColor(QRgb colour) { m_textColour = colour; }
    QRgb BackgroundColor() const { return m_backgroundColour; }
    void TextOut(int x, int y, const QString& text);
    /// TextOut of a text whose cell was already looked up in a TextCellCache.
    void TextOut(int x, int y, const TextCellCache::Cell& cell);
    /// Texts are then copied from cache (which must outlive the canvas); null draws them.
    void SetTextCache(TextCellCache* cache) { m_textCache = cache; }
    /// The opaque cell TextOut would fill for text at (x, y) with the selected font.
    QRect TextCell(int x, int y, const QString& text) const;
    /// Cells filled by TextOut so far, in drawing order.
    const std::vector<QRect>& TextCells() const { return m_textCells; }

  private:
    void Paint(int x, int y, QRgb colour) {
        if (x < m_clip.left() || y < m_clip.top() || x > m_clip.right() || y > m_clip.bottom())
            return;
        m_bits[y * m_stride + x] = colour;
    }
    void FillClipped(const QRect& rect, QRgb colour);
    void StepLine(QPoint from, QPoint to, bool includeEnd, int penWidth);
    void StraightLine(QPoint from, QPoint to);
    void CopyCell(const QImage& cell, QPoint at);

    QImage* m_image;
    QRgb* m_bits;
    qsizetype m_stride;  // pixels per scan line
    int m_width;
    int m_height;
    QRect m_clip;
    QRgb m_backgroundColour = qRgb(255, 255, 255);
    QRgb m_textColour = qRgb(0, 0, 0);
    QRgb m_penColour = qRgb(0, 0, 0);
    int m_penWidth = 1;
    QPoint m_position;
    QFont m_font;
    std::vector<QRect> m_textCells;
    TextCellCache* m_textCache = nullptr;
};

}  // namespace talvex::views
