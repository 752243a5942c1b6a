// Text cells from glyph images placed by advance, for fonts where that is proven to give the
// pixels Qt draws.

#include "GlyphText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace talvex::views {

namespace {

// Glyphs are traced in two opaque colours at opposite ends, so a shaded pixel equals neither and
// gives antialiasing away.
constexpr QRgb kInk = qRgb(255, 255, 255);
constexpr QRgb kPaper = qRgb(0, 0, 0);

// Characters that lay out on their own, left to right, one glyph each.
bool Composable(QChar c) {
    if (c.isSurrogate() || c.isMark() || !c.isPrint()) return false;
    // isPrint() accepts these two separators, but they would break the text into lines.
    if (c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph) {
        return false;
    }
    switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
            return true;
        default:
            return false;
    }
}

// A row of an image of Format_RGB32.
const QRgb* Row(const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

}  // namespace

// The resolution is copied from the device because a font sized in points gets its pixel size from
// it; at another resolution the probes would measure other glyphs.
QImage GlyphText::Scratch(int width, int height) const {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(m_dotsPerMeterX);
    image.setDotsPerMeterY(m_dotsPerMeterY);
    image.fill(kPaper);
    return image;
}

GlyphText::GlyphText(const QFont& font, const QImage& device)
    : m_font(font),
      m_fontKey(font.key()),
      m_dotsPerMeterX(device.dotsPerMeterX()),
      m_dotsPerMeterY(device.dotsPerMeterY()) {
    const QFontMetrics metrics(m_font, &device);
    m_ascent = metrics.ascent();
    m_height = metrics.ascent() + metrics.descent();
    // Without NoAntialias nothing is ever composed, since glyph pixels are kept as positions only,
    // with no room for shades.
    m_usable = (m_font.styleStrategy() & QFont::NoAntialias) != 0 && m_height > 0;
}

bool GlyphText::IsFor(const QString& fontKey, const QImage& device) const {
    return fontKey == m_fontKey && device.dotsPerMeterX() == m_dotsPerMeterX &&
           device.dotsPerMeterY() == m_dotsPerMeterY;
}

// Qt's own drawing of text in a cell of the given width, pen at the cell's left: the pixels
// that are not background, or a single (-1, -1) when one is neither colour.
GlyphText::Pixels GlyphText::DrawnPixels(const QString& text, int width) const {
    QImage image = Scratch(width, m_height);
    {
        QPainter painter(&image);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(kInk));
        painter.drawText(0, m_ascent, text);
    }
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            // The top byte of a Format_RGB32 pixel carries no meaning, so it is set before
            // comparing with the opaque constants.
            const QRgb pixel = row[x] | 0xFF000000u;
            if (pixel == kPaper) continue;
            // No composed pixel has negative coordinates, so this list can't equal a composed one
            // and the comparison in Learn fails.
            if (pixel != kInk) return {QPoint(-1, -1)};
            pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

// Scans row by row like DrawnPixels, so the two lists compare directly. A null cell from Paint
// gives an empty list.
GlyphText::Pixels GlyphText::ComposedPixels(const QString& text) {
    const QImage cell = Paint(text, kInk, kPaper);
    Pixels pixels;
    for (int y = 0; y < cell.height(); ++y) {
        const QRgb* row = Row(cell, y);
        for (int x = 0; x < cell.width(); ++x) {
            if ((row[x] | 0xFF000000u) == kInk) pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

const GlyphText::Pixels* GlyphText::GlyphAt(QChar c, int phase) {
    // A phase is 0..63 and fills the low 6 bits: character 65 at phase 32 gives 65 * 64 + 32 =
    // 4192. The returned pointer refers into m_glyphImages, so use it before the next call, which
    // may insert and move the entries.
    const uint32_t key = (static_cast<uint32_t>(c.unicode()) << 6) | static_cast<uint32_t>(phase);
    const auto found = m_glyphImages.constFind(key);
    if (found != m_glyphImages.constEnd()) return &found.value();
    // Drawn alone, with room on both sides for what reaches out of its advance.
    const int margin = 2 * m_height;
    // With an advance of 416 (6.5 px) and a height of 13, margin is 26 and the width 6 + 52 + 2 =
    // 60; the last 2 make up for the dropped fraction and the phase.
    const int width = m_advances.value(c.unicode()) / 64 + 2 * margin + 2;
    QImage image = Scratch(width, m_height);
    {
        QPainter painter(&image);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(kInk));
        painter.drawText(QPointF(margin + phase / 64.0, m_ascent), QString(c));
    }
    Pixels pixels;
    for (int y = 0; y < m_height; ++y) {
        const QRgb* row = Row(image, y);
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x] | 0xFF000000u;
            if (pixel == kPaper) continue;
            if (pixel != kInk || x == 0 || x == width - 1) {  // shaded, or maybe cut off
                m_usable = false;
                return nullptr;
            }
            // Relative to the pen, so x is negative for ink that reaches left of it.
            pixels.emplace_back(x - margin, y);
        }
    }
    return &m_glyphImages.insert(key, std::move(pixels)).value();
}

bool GlyphText::Learn(QChar c) {
    if (!m_usable || !Composable(c)) return false;
    const QImage device = Scratch(1, 1);
    const QFontMetricsF metrics(m_font, &device);
    const qreal advance = metrics.horizontalAdvance(QString(c)) * 64;  // whole 1/64 units
    // Positions are summed as whole 1/64 px, so a fractional advance would drift from Qt's; the
    // upper bound is 4096 px for one character.
    if (advance < 0 || advance != std::floor(advance) || advance > 64 * 4096) {
        m_usable = false;
        return false;
    }
    // Entered before the checks because AdvanceOf, GlyphAt and Paint read it while the probe is
    // composed; a failed check takes it out again.
    m_advances.insert(c.unicode(), static_cast<int>(advance));

    // Next to every character learnt so far, on both sides, and next to itself.
    QString probe;
    // With "ab" learnt, a new c gives "cacb" and then "cc", which holds the pairs ca, ac, cb, bc
    // and cc.
    for (const QChar known : m_learnt) probe += QString(c) + known;
    probe += QString(2, c);
    const int probeAdvance = AdvanceOf(probe);
    const int width = (probeAdvance + 32) / 64;
    // Widths are compared first, exact and then rounded, as kerning shows there without any
    // drawing. m_usable is read last because composing the probe can clear it through GlyphAt.
    if (metrics.horizontalAdvance(probe) * 64 != probeAdvance ||
        QFontMetrics(m_font, &device).horizontalAdvance(probe) != width ||
        (width > 0 && DrawnPixels(probe, width) != ComposedPixels(probe)) || !m_usable) {
        m_advances.remove(c.unicode());
        m_usable = false;
        return false;
    }
    m_learnt += c;
    return true;
}

// The loop goes on after a new character, so one call notes all the new ones. m_seen counts
// occurrences: in "11" the first 1 is noted and the second learns it, yet this call still returns
// false. A character that Learn refuses ends the loop at once.
bool GlyphText::Known(const QString& text) {
    bool known = true;
    for (const QChar c : text) {
        if (m_advances.contains(c.unicode())) continue;
        if (m_seen.contains(c.unicode())) {
            if (!Learn(c)) return false;
        } else {
            m_seen.insert(c.unicode());
            known = false;
        }
    }
    return known && m_usable;
}

int GlyphText::AdvanceOf(const QString& text) const {
    int advance = 0;
    for (const QChar c : text) advance += m_advances.value(c.unicode());
    return advance;
}

int GlyphText::Advance(const QString& text) {
    if (!Known(text)) return -1;
    // Rounded once, on the sum: two characters of 416 give 832 and 13 px, where rounding each
    // would give 14.
    return (AdvanceOf(text) + 32) / 64;
}

QImage GlyphText::Compose(const QString& text, QRgb textColour, QRgb background) {
    if (!Known(text)) return QImage();
    return Paint(text, textColour, background);
}

QImage GlyphText::Paint(const QString& text, QRgb textColour, QRgb background) {
    const int width = (AdvanceOf(text) + 32) / 64;
    // Empty text ends here too, with a null image.
    if (width <= 0) return QImage();
    QImage cell(width, m_height, QImage::Format_RGB32);
    cell.setDotsPerMeterX(m_dotsPerMeterX);
    cell.setDotsPerMeterY(m_dotsPerMeterY);
    cell.fill(background);
    auto* bits = reinterpret_cast<QRgb*>(cell.bits());
    const qsizetype stride = cell.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    int pen = 0;  // 1/64 px
    for (const QChar c : text) {
        // The pen splits into whole pixels and phase: after one character of 416, the next is
        // drawn at pixel 6 with phase 32.
        const Pixels* glyph = GlyphAt(c, pen & 63);
        if (glyph == nullptr) return QImage();
        const int left = pen >> 6;
        for (const QPoint p : *glyph) {
            const int x = left + p.x();
            // Only x needs clipping: glyph images have the cell's height, so p.y() is always a row
            // of the cell.
            if (x >= 0 && x < width) bits[p.y() * stride + x] = textColour;
        }
        pen += m_advances.value(c.unicode());
    }
    return cell;
}

}  // namespace talvex::views
