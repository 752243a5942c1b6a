// Opaque text cells drawn once and reused.

#include "TextCellCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace talvex::views {

// A scan of the entries returns a cell already drawn with the same text, font key, colours and
// resolution. A miss calls Draw, drops the cells used longest ago until the new one fits, then
// stores it. Draw asks the glyph images of that font and resolution first and falls back to
// QPainter. The returned reference points into m_entries, so it holds only until the next Lookup
// that misses, which may move or drop entries.
const TextCellCache::Cell& TextCellCache::Lookup(const QString& text, const QFont& font,
                                                 QRgb textColour, QRgb background,
                                                 const QImage& device) {
    if (!m_lastFontKnown || !(font == m_lastFont)) {  // the views pass one font again and again
        m_lastFont = font;
        // key() builds a string on each call, so it is taken only when the font changes.
        m_lastFontKey = font.key();
        m_lastFontKnown = true;
    }
    const QString& fontKey = m_lastFontKey;
    ++m_uses;
    for (Entry& e : m_entries) {
        if (e.text == text && e.textColour == textColour && e.background == background &&
            e.dotsPerMeterX == device.dotsPerMeterX() &&
            e.dotsPerMeterY == device.dotsPerMeterY() && e.fontKey == fontKey) {
            e.lastUse = m_uses;
            return e.cell;
        }
    }
    Entry fresh{text,
                fontKey,
                textColour,
                background,
                device.dotsPerMeterX(),
                device.dotsPerMeterY(),
                Draw(text, font, fontKey, textColour, background, device),
                m_uses};
    const qsizetype freshPixels = Pixels(fresh.cell);
    // Three cells of 559 x 13 take 21801 pixels; a fourth would make 29068, above 24576, so the
    // oldest goes. A cell bigger than the whole budget empties the cache and is still stored.
    while (!m_entries.empty() &&
           (m_entries.size() >= kMaxEntries || m_pixels + freshPixels > kMaxPixels)) {
        const auto oldest =
            std::min_element(m_entries.begin(), m_entries.end(),
                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        // Must come before the move below, which overwrites this cell's size.
        m_pixels -= Pixels(oldest->cell);
        // The order of the entries does not matter: the last one takes the place.
        if (oldest != m_entries.end() - 1) *oldest = std::move(m_entries.back());
        m_entries.pop_back();
    }
    m_pixels += freshPixels;
    m_entries.push_back(std::move(fresh));
    return m_entries.back().cell;
}

qsizetype TextCellCache::Pixels(const Cell& cell) {
    return static_cast<qsizetype>(cell.width) * cell.height;
}

TextCellCache::Cell TextCellCache::Draw(const QString& text, const QFont& font,
                                        const QString& fontKey, QRgb textColour, QRgb background,
                                        const QImage& device) {
    auto glyphs = std::find_if(m_glyphs.begin(), m_glyphs.end(),
                               [&](const GlyphText& g) { return g.IsFor(fontKey, device); });
    if (glyphs == m_glyphs.end()) glyphs = m_glyphs.emplace(m_glyphs.end(), font, device);
    Cell cell;
    cell.pixels = glyphs->Compose(text, textColour, background);
    if (!cell.pixels.isNull()) {
        cell.width = cell.pixels.width();
        cell.height = cell.pixels.height();
        return cell;
    }
    const QFontMetrics metrics(font, &device);
    cell.width = metrics.horizontalAdvance(text);
    cell.height = metrics.ascent() + metrics.descent();
    // Empty text has no width: its cell keeps a null image and counts as zero pixels.
    if (cell.width <= 0 || cell.height <= 0) return cell;
    cell.pixels = QImage(cell.width, cell.height, QImage::Format_RGB32);
    // Set before painting starts, so the font comes out at the size the metrics measured for
    // device.
    cell.pixels.setDotsPerMeterX(device.dotsPerMeterX());
    cell.pixels.setDotsPerMeterY(device.dotsPerMeterY());
    cell.pixels.fill(background);
    QPainter painter(&cell.pixels);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(textColour));
    painter.drawText(0, metrics.ascent(), text);
    return cell;
}

}  // namespace talvex::views
