#pragma once
// TextCellCache: opaque text cells (background fill, then the glyphs) rendered once and kept,
// so a text the views draw on every paint ("Scale:...", the titles, idle read-outs) is copied
// instead of laid out and drawn again. A cell holds exactly the pixels Canvas::TextOut would
// paint at the origin; glyphs without antialiasing land on whole pixels, so they are the same
// at any place. Entries are keyed by text, font, both colours and the resolution; the cache
// keeps the cells used last, up to a few entries and a budget of pixels, replacing the one used
// longest ago: a text drawn on every paint stays, while read-outs with changing counters pass
// through without holding memory. A text not yet in the cache is put together from glyph images
// (GlyphText) where that is proven to give the same pixels for its font, else drawn by Qt.

#include <QFont>
#include <QImage>
#include <QRgb>
#include <QString>
#include <vector>

#include "GlyphText.h"

namespace talvex::views {

class TextCellCache {
  public:
    struct Cell {
        QImage pixels;  // Format_RGB32, null when the cell is empty
        int width = 0;
        int height = 0;
    };

    /// The cell of text drawn with font in textColour on background, laid out for device's
    /// resolution.
    const Cell& Lookup(const QString& text, const QFont& font, QRgb textColour, QRgb background,
                       const QImage& device);

  private:
    struct Entry {
        QString text;
        QString fontKey;
        QRgb textColour;
        QRgb background;
        int dotsPerMeterX;
        int dotsPerMeterY;
        Cell cell;
        unsigned long long lastUse;
    };
    Cell Draw(const QString& text, const QFont& font, const QString& fontKey, QRgb textColour,
              QRgb background, const QImage& device);

    static qsizetype Pixels(const Cell& cell);

    static constexpr size_t kMaxEntries = 16;
    // About three SNR read-outs (559 x 13 pixels each).
    static constexpr qsizetype kMaxPixels = 24 * 1024;
    std::vector<Entry> m_entries;
    qsizetype m_pixels = 0;  // of the entries' cells
    QFont m_lastFont;
    QString m_lastFontKey;
    bool m_lastFontKnown = false;
    std::vector<GlyphText> m_glyphs;  // one per font and resolution
    unsigned long long m_uses = 0;
};

}  // namespace talvex::views
