#pragma once
// GlyphText: opaque text cells put together from glyph images cached per character, placed by
// advance, instead of laid out and drawn by Qt's text engine: the SNR read-out's counters
// change on every poll, and laying out its sixty-odd characters cost most of a poll's repaint.
//
// It gives exactly the pixels of a cell drawn with QPainter::drawText (background filled, glyphs
// in the text colour, clipped to the cell) because of how Qt places glyphs, and it checks what
// that rests on for the font before it composes any text with a character, else leaves the
// text to Qt:
// - Qt lays a text out with pen positions in 1/64 px (each character's advance added, here
//   6.5 px for Latin and 13 for CJK characters) and draws each glyph from an image that
//   depends only on the glyph and the position's fraction, at the position's whole pixel. So
//   a glyph image is taken per character and fraction (the character drawn alone at that
//   fraction), and placed at the whole pixel of its pen position; the cell is as wide as the
//   rounded sum of the advances, as QFontMetrics::horizontalAdvance gives it.
// - The font draws without antialiasing, so every pixel of a glyph is either the text colour or
//   untouched, and glyphs overlapping each other give the same pixels in any order.
// - Nothing adjusts a pair of neighbours (kerning, ligatures): a new character is learnt by
//   drawing, through Qt, a probe with it before and after every character learnt so far and
//   next to itself, and comparing it with the composed probe, in width and pixel for pixel.
// A character is learnt the second time a text with it is asked for: a text drawn once (a title,
// the read-out at start) is left to Qt, and learning waits for the texts that come again and
// again (the read-outs' counters), so the window's first paint has none of it.
// Only characters that lay out left to right on their own (letters, digits, punctuation and
// spaces of left-to-right or neutral direction, no combining marks or surrogates) are learnt.
// Once a check fails for a font, it composes nothing more with that font.

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

namespace talvex::views {

class GlyphText {
  public:
    /// For font laid out at the resolution of device (its dots per metre).
    GlyphText(const QFont& font, const QImage& device);

    bool IsFor(const QString& fontKey, const QImage& device) const;
    /// The cell of text (width by the font's height) drawn in textColour on background, or a
    /// null image when the text has a character that cannot be composed.
    QImage Compose(const QString& text, QRgb textColour, QRgb background);
    /// The text's advance in whole pixels, or -1 when it has a character that cannot be composed.
    int Advance(const QString& text);

  private:
    using Pixels = std::vector<QPoint>;  // relative to the pen's whole pixel, at the cell's top

    bool Learn(QChar c);
    bool Known(const QString& text);
    /// The glyph of c with the pen at a fraction of phase / 64 px; null when it is not clean.
    const Pixels* GlyphAt(QChar c, int phase);
    int AdvanceOf(const QString& text) const;  // in 1/64 px, of learnt characters
    QImage Scratch(int width, int height) const;
    /// The cell of a text whose characters are all learnt; null when a glyph is not clean.
    QImage Paint(const QString& text, QRgb textColour, QRgb background);
    Pixels DrawnPixels(const QString& text, int width) const;
    Pixels ComposedPixels(const QString& text);

    QFont m_font;
    QString m_fontKey;
    int m_dotsPerMeterX;
    int m_dotsPerMeterY;
    int m_ascent;
    int m_height;
    bool m_usable;
    QString m_learnt;
    QSet<char16_t> m_seen;                  // asked for once, not yet learnt
    QHash<char16_t, int> m_advances;        // per character, in 1/64 px
    QHash<uint32_t, Pixels> m_glyphImages;  // per character and phase
};

}  // namespace talvex::views
