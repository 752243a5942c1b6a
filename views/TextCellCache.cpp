// Opaque text cells drawn once and reused.

#include "TextCellCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace talvex::views {

const TextCellCache::Cell& TextCellCache::Lookup(const QString& text, const QFont& font,
                                                 QRgb textColour, QRgb background,
                                                 const QImage& device) {
    if (!lastFontKnown_ || !(font == lastFont_)) {  // the views pass one font again and again
        lastFont_ = font;
        lastFontKey_ = font.key();
        lastFontKnown_ = true;
    }
    const QString& fontKey = lastFontKey_;
    ++uses_;
    for (Entry& e : entries_) {
        if (e.text == text && e.textColour == textColour && e.background == background &&
            e.dotsPerMeterX == device.dotsPerMeterX() &&
            e.dotsPerMeterY == device.dotsPerMeterY() && e.fontKey == fontKey) {
            e.lastUse = uses_;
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
                uses_};
    const qsizetype freshPixels = Pixels(fresh.cell);
    while (!entries_.empty() &&
           (entries_.size() >= kMaxEntries || pixels_ + freshPixels > kMaxPixels)) {
        const auto oldest =
            std::min_element(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        pixels_ -= Pixels(oldest->cell);
        entries_.erase(oldest);
    }
    pixels_ += freshPixels;
    entries_.push_back(std::move(fresh));
    return entries_.back().cell;
}

qsizetype TextCellCache::Pixels(const Cell& cell) {
    return static_cast<qsizetype>(cell.width) * cell.height;
}

TextCellCache::Cell TextCellCache::Draw(const QString& text, const QFont& font,
                                        const QString& fontKey, QRgb textColour, QRgb background,
                                        const QImage& device) {
    auto glyphs = std::find_if(glyphs_.begin(), glyphs_.end(),
                               [&](const GlyphText& g) { return g.IsFor(fontKey, device); });
    if (glyphs == glyphs_.end()) glyphs = glyphs_.emplace(glyphs_.end(), font, device);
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
    if (cell.width <= 0 || cell.height <= 0) return cell;
    cell.pixels = QImage(cell.width, cell.height, QImage::Format_RGB32);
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
