// The canvas: fills, pens, dots and opaque text on a 32-bit image, clipped to the image.

#include "Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace talvex::views {

namespace {

constexpr QRgb kBrushWhite = qRgb(255, 255, 255);  // the default (stock white) brush

}  // namespace

Canvas::Canvas(QImage* image)
    : m_image(image),
      m_bits(reinterpret_cast<QRgb*>(image->bits())),
      m_stride(image->bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb))),
      m_width(image->width()),
      m_height(image->height()),
      m_clip(0, 0, m_width, m_height) {
    Q_ASSERT(image->format() == QImage::Format_RGB32);
}

void Canvas::SetClip(const QRect& rect) {
    m_clip = rect.intersected(QRect(0, 0, m_width, m_height));
}

void Canvas::FillClipped(const QRect& rect, QRgb colour) {
    const QRect clipped = rect.intersected(m_clip);
    if (clipped.isEmpty()) return;
    QRgb* row = m_bits + clipped.top() * m_stride;
    if (clipped.width() == 1) {  // a column: one pixel per scan line
        for (int y = clipped.top(); y <= clipped.bottom(); ++y, row += m_stride) {
            row[clipped.left()] = colour;
        }
        return;
    }
    // One scan line by hand, the others copied from it (the library's block copy is fast).
    QRgb* first = row + clipped.left();
    std::fill(first, first + clipped.width(), colour);
    const size_t bytes = static_cast<size_t>(clipped.width()) * sizeof(QRgb);
    for (int y = clipped.top() + 1; y <= clipped.bottom(); ++y) {
        row += m_stride;
        std::memcpy(row + clipped.left(), first, bytes);
    }
}

void Canvas::FillSolidRect(int x, int y, int width, int height, QRgb colour) {
    m_backgroundColour = colour;
    if (width > 0 && height > 0) FillClipped(QRect(x, y, width, height), colour);
}

void Canvas::SetPixel(int x, int y, QRgb colour) {
    Paint(x, y, colour);
}

void Canvas::SelectPen(QRgb colour, int width) {
    m_penColour = colour;
    m_penWidth = width >= 2 ? 2 : 1;
}

void Canvas::LineTo(int x, int y) {
    const QPoint to(x, y);
    if (m_position.x() == x || m_position.y() == y) {
        StraightLine(m_position, to);
    } else {
        StepLine(m_position, to, m_penWidth == 2, m_penWidth);
    }
    m_position = to;
}

// Horizontal and vertical lines, the views' own, painted as one clipped rectangle: the same
// pixels StepLine would paint.
void Canvas::StraightLine(QPoint from, QPoint to) {
    const int left = std::min(from.x(), to.x());
    const int right = std::max(from.x(), to.x());
    const int top = std::min(from.y(), to.y());
    const int bottom = std::max(from.y(), to.y());
    if (m_penWidth == 2) {
        FillClipped(QRect(QPoint(left - 1, top - 1), QPoint(right, bottom)), m_penColour);
        return;
    }
    if (from == to) return;
    // The end point is left out: the far end in the direction of travel.
    QRect line(QPoint(left, top), QPoint(right, bottom));
    if (to.x() > from.x()) line.setRight(right - 1);
    if (to.x() < from.x()) line.setLeft(left + 1);
    if (to.y() > from.y()) line.setBottom(bottom - 1);
    if (to.y() < from.y()) line.setTop(top + 1);
    FillClipped(line, m_penColour);
}

// Walks the line along its major axis from `from`; the minor coordinate moves when the exact
// line has passed more than half a pixel.
void Canvas::StepLine(QPoint from, QPoint to, bool includeEnd, int penWidth) {
    const int dx = std::abs(to.x() - from.x());
    const int dy = std::abs(to.y() - from.y());
    const int sx = to.x() >= from.x() ? 1 : -1;
    const int sy = to.y() >= from.y() ? 1 : -1;
    const int steps = std::max(dx, dy);
    const int last = includeEnd ? steps : steps - 1;
    int x = from.x();
    int y = from.y();
    int error = 0;
    for (int k = 0; k <= last; ++k) {
        if (penWidth == 1) {
            Paint(x, y, m_penColour);
        } else {
            FillClipped(QRect(x - 1, y - 1, 2, 2), m_penColour);
        }
        if (dx >= dy) {
            x += sx;
            error += 2 * dy;
            if (error > dx) {
                y += sy;
                error -= 2 * dx;
            }
        } else {
            y += sy;
            error += 2 * dx;
            if (error > dy) {
                x += sx;
                error -= 2 * dy;
            }
        }
    }
}

void Canvas::Ellipse(int left, int top, int right, int bottom) {
    const int64_t w = right - left;
    const int64_t h = bottom - top;
    if (w <= 0 || h <= 0) return;
    // In doubled coordinates relative to the box centre: inside when (X/w)^2 + (Y/h)^2 <= 1.
    const auto inside = [&](int px, int py) {
        if (px < left || px >= right || py < top || py >= bottom) return false;
        const int64_t cx = 2 * static_cast<int64_t>(px) - (2 * static_cast<int64_t>(left) + w - 1);
        const int64_t cy = 2 * static_cast<int64_t>(py) - (2 * static_cast<int64_t>(top) + h - 1);
        return cx * cx * h * h + cy * cy * w * w <= w * w * h * h;
    };
    if (m_clip.isEmpty()) return;
    const int x0 = std::max(left, m_clip.left());
    const int x1 = std::min(right, m_clip.right() + 1);
    const int y0 = std::max(top, m_clip.top());
    const int y1 = std::min(bottom, m_clip.bottom() + 1);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            if (!inside(px, py)) continue;
            const bool edge = !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) ||
                              !inside(px, py + 1);
            Paint(px, py, edge ? m_penColour : kBrushWhite);
        }
    }
}

QRect Canvas::TextCell(int x, int y, const QString& text) const {
    const QFontMetrics metrics(m_font, m_image);
    return QRect(x, y, metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent());
}

void Canvas::TextOut(int x, int y, const TextCellCache::Cell& cell) {
    m_textCells.emplace_back(x, y, cell.width, cell.height);
    if (!cell.pixels.isNull()) CopyCell(cell.pixels, QPoint(x, y));
}

void Canvas::TextOut(int x, int y, const QString& text) {
    if (m_textCache != nullptr) {
        TextOut(x, y,
                m_textCache->Lookup(text, m_font, m_textColour, m_backgroundColour, *m_image));
        return;
    }
    const QFontMetrics metrics(m_font, m_image);
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent());
    m_textCells.push_back(cell);
    if (cell.isEmpty()) return;
    const QRect visible = cell.intersected(m_clip);
    if (visible.isEmpty()) return;
    FillClipped(cell, m_backgroundColour);
    {
        QPainter painter(m_image);
        painter.setClipRect(visible);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(m_textColour));
        painter.drawText(x, y + metrics.ascent(), text);
    }
    m_bits = reinterpret_cast<QRgb*>(m_image->bits());
}

void Canvas::CopyCell(const QImage& cell, QPoint at) {
    const QRect clipped = QRect(at, cell.size()).intersected(m_clip);
    if (clipped.isEmpty()) return;
    const size_t bytes = static_cast<size_t>(clipped.width()) * sizeof(QRgb);
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(cell.constScanLine(y - at.y()));
        std::memcpy(m_bits + y * m_stride + clipped.left(), source + (clipped.left() - at.x()),
                    bytes);
    }
}

}  // namespace talvex::views
