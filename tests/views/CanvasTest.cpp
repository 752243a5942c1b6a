// The canvas against the measured GDI pixel rules: fills, 1-px and 2-px lines, the dot
// ellipse, SetPixel, opaque text, clipping.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "CjkFont.h"
#include "Colours.h"
#include "GlyphText.h"
#include "SnrMath.h"
#include "TemperatureMath.h"
#include "ViewTestSupport.h"

using namespace talvex::views;

namespace {

// Painted tells a drawn pixel only by its difference from this colour, so a drawing in this very
// colour would go unseen.
constexpr QRgb kUntouched = qRgb(1, 2, 3);

using Pixels = std::set<std::pair<int, int>>;

// Format_RGB32 has no transparency: pixel() returns each colour as opaque, which is what qRgb
// gives, so the two compare directly.
QImage Blank(int width = 1200, int height = 300) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kUntouched);
    return image;
}

Pixels Painted(const QImage& image) {
    Pixels painted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kUntouched) painted.insert({x, y});
        }
    }
    return painted;
}

// Both ends count, so a width has to be turned into a last pixel: x 35 with width 1000 ends at
// 1034. A range whose end lies before its start gives the empty set.
Pixels Box(int x0, int x1, int y0, int y1) {  // inclusive ranges
    Pixels box;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) box.insert({x, y});
    }
    return box;
}

Pixels Union(Pixels a, const Pixels& b) {
    a.insert(b.begin(), b.end());
    return a;
}

}  // namespace

// The arguments are x, y, width and height: 35 + 1000 - 1 = 1034 and 5 + 200 - 1 = 204, which
// makes 1000 * 200 = 200000 pixels. The second, one-pixel fill shows that a later fill replaces
// both the pixel and the background colour but leaves its neighbour alone.
TEST(Canvas, FillSolidRectPaintsExactlyItsRectangleAndSetsTheBackground) {
    QImage image = Blank();
    Canvas canvas(&image);
    canvas.FillSolidRect(35, 5, 1000, 200, kBlack);
    EXPECT_EQ(Painted(image), Box(35, 1034, 5, 204));
    EXPECT_EQ(Painted(image).size(), 200000u);
    EXPECT_EQ(canvas.BackgroundColor(), kBlack);
    canvas.FillSolidRect(35, 5, 1, 1, kNavy);
    EXPECT_EQ(image.pixel(35, 5), kNavy);
    EXPECT_EQ(image.pixel(36, 5), kBlack);
    EXPECT_EQ(canvas.BackgroundColor(), kNavy);
}

// One polyline and the exact set of pixels it may paint; a missing pixel fails the case just as an
// extra one does.
struct LineCase {
    const char* name;
    int penWidth;
    std::vector<std::pair<int, int>> points;  // MoveTo the first, LineTo each of the others
    Pixels expected;
};

// A 1-px line leaves out its end point: from (100, 180) up to (100, 170) it paints 180 to 171, and
// with equal ends nothing. A 2-px line covers the pixel before each coordinate as well, at both
// ends and across: from x 35 to 1035 at y 180 it paints x 34 to 1035 and y 179 to 180, whichever
// way it is drawn.
TEST(Canvas, LinesFollowTheGdiRules) {
    Pixels diagonal;
    // Runs from (200, 180) to (209, 171); the end point (210, 170) stays out, as for the straight
    // lines.
    for (int k = 0; k <= 9; ++k) diagonal.insert({200 + k, 180 - k});
    const std::vector<LineCase> cases = {
        {"1px up", 1, {{100, 180}, {100, 170}}, Box(100, 100, 171, 180)},
        {"1px down", 1, {{110, 180}, {110, 190}}, Box(110, 110, 180, 189)},
        {"1px right", 1, {{120, 180}, {130, 180}}, Box(120, 129, 180, 180)},
        {"1px left", 1, {{150, 180}, {140, 180}}, Box(141, 150, 180, 180)},
        {"1px zero length", 1, {{160, 180}, {160, 180}}, {}},
        {"1px length one", 1, {{170, 180}, {171, 180}}, {{170, 180}}},
        {"1px 45 degrees", 1, {{200, 180}, {210, 170}}, diagonal},
        {"1px two segments",
         1,
         {{300, 100}, {310, 100}, {310, 110}},
         Union(Box(300, 309, 100, 100), Box(310, 310, 100, 109))},
        {"1px clipped at the left edge", 1, {{-5, 10}, {5, 10}}, Box(0, 4, 10, 10)},
        {"1px wholly outside", 1, {{-50, -5}, {2000, -5}}, {}},
        {"2px baseline", 2, {{35, 180}, {1035, 180}}, Box(34, 1035, 179, 180)},
        {"2px baseline right to left", 2, {{1035, 180}, {35, 180}}, Box(34, 1035, 179, 180)},
        {"2px up", 2, {{60, 100}, {60, 50}}, Box(59, 60, 49, 100)},
        {"2px down", 2, {{80, 50}, {80, 100}}, Box(79, 80, 49, 100)},
        {"2px clipped at the top", 2, {{90, 0}, {90, 3}}, Box(89, 90, 0, 3)},
    };
    for (const LineCase& c : cases) {
        QImage image = Blank();
        Canvas canvas(&image);
        canvas.SelectPen(kRed, c.penWidth);
        canvas.MoveTo(c.points[0].first, c.points[0].second);
        // Each LineTo starts where the last one ended. In the two-segment case the corner (310,
        // 100) is left out by the first segment and painted as the start of the second, so the
        // polyline has no gap.
        for (size_t i = 1; i < c.points.size(); ++i) {
            canvas.LineTo(c.points[i].first, c.points[i].second);
        }
        EXPECT_EQ(Painted(image), c.expected) << c.name;
    }
}

TEST(Canvas, DotEllipseHasTheMeasuredPatternAtEveryCentre) {
    // R red outline, W white fill, . untouched; the 5x5 window from (cx - 2, cy - 2).
    const char* const pattern[5] = {".RR..", "RWWR.", "RWWR.", ".RR..", "....."};
    for (const auto& [cx, cy] : std::vector<std::pair<int, int>>{{40, 80}, {45, 30}, {7, 3}}) {
        QImage image = Blank();
        Canvas canvas(&image);
        canvas.SelectPen(kRed);
        // The right and bottom bounds are exclusive, so the dot is 4 pixels wide and high and the
        // pattern's fifth row and column stay untouched. For the centre (40, 80) the outline spans
        // 38 to 41 by 78 to 81 and the white fill is 39 to 40 by 79 to 80. No fill colour is
        // selected: white comes with the ellipse.
        canvas.Ellipse(cx - 2, cy - 2, cx + 2, cy + 2);
        Pixels red;
        Pixels white;
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 5; ++col) {
                const std::pair<int, int> p{cx - 2 + col, cy - 2 + row};
                if (pattern[row][col] == 'R') red.insert(p);
                if (pattern[row][col] == 'W') white.insert(p);
            }
        }
        // The positions are compared first, then the colours, so a dot of the right shape with
        // outline and fill exchanged still fails.
        EXPECT_EQ(Painted(image), Union(red, white)) << cx << "," << cy;
        for (const auto& [x, y] : white) EXPECT_EQ(image.pixel(x, y), kWhite);
        for (const auto& [x, y] : red) EXPECT_EQ(image.pixel(x, y), kRed);
    }
}

TEST(Canvas, EllipseAndPixelsAreClippedAtTheImageEdge) {
    QImage image = Blank(10, 10);
    Canvas canvas(&image);
    canvas.SelectPen(kRed);
    // The pattern's window starts at (-2, -2), so of the white fill only (0, 0) lies in the image,
    // and of the outline only (1, 0) and (0, 1).
    canvas.Ellipse(-2, -2, 2, 2);  // centred on (0, 0): only its lower right quarter shows
    canvas.SetPixel(-1, 5, kYellow);
    canvas.SetPixel(10, 5, kYellow);
    canvas.SetPixel(5, 10, kYellow);
    EXPECT_EQ(Painted(image), (Pixels{{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(image.pixel(0, 0), kWhite);
    EXPECT_EQ(image.pixel(1, 0), kRed);
    // The last column and row of the 10x10 image are still inside. This pixel joins the three of
    // the ellipse, hence the count of 4 below.
    canvas.SetPixel(9, 9, kYellow);
    EXPECT_EQ(image.pixel(9, 9), kYellow);
    EXPECT_EQ(Painted(image).size(), 4u);
}

TEST(Canvas, OpaqueTextFillsExactlyItsCellThenDrawsGlyphs) {
    QImage image = Blank();
    Canvas canvas(&image);
    QFont font = SongFont(10);
    font.setStyleStrategy(QFont::NoAntialias);  // as the views draw: whole pixels
    canvas.SelectFont(font);
    canvas.FillSolidRect(0, 0, 0, 0, kNavy);  // an empty fill still sets the background
    canvas.SetTextColor(kYellow);
    const QString text = QString::fromUtf8("Scale:50度");
    canvas.TextOut(35, 107, text);

    // The metrics are taken for the image, since its resolution decides how many pixels a font
    // given in points takes up.
    const QFontMetrics metrics(font, &image);
    const QRect cell(35, 107, metrics.horizontalAdvance(text),
                     metrics.ascent() + metrics.descent());
    ASSERT_EQ(canvas.TextCells().size(), 1u);
    EXPECT_EQ(canvas.TextCells()[0], cell);
    EXPECT_EQ(canvas.TextCell(35, 107, text), cell);
    // QRect's right() and bottom() are the last pixels inside it (left + width - 1), which suits
    // the inclusive ranges of Box.
    EXPECT_EQ(Painted(image), Box(cell.left(), cell.right(), cell.top(), cell.bottom()));
    int yellow = 0;
    int navy = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            // Each comparison adds 0 or 1. The two counts must add up to the cell's area, so a
            // single blended shade at a glyph's edge would fail the test.
            yellow += image.pixel(x, y) == kYellow;
            navy += image.pixel(x, y) == kNavy;
        }
    }
    EXPECT_GT(yellow, 20);  // glyphs in the text colour on the background colour, nothing else
    EXPECT_EQ(yellow + navy, cell.width() * cell.height());
}

// Draws text at at in place and through the cache, each on a fresh image: success when both
// give the same text cells and the same pixels.
::testing::AssertionResult SameThroughCache(const QFont& font, QRgb background, QPoint at,
                                            const QString& text, TextCellCache& cache) {
    QImage drawn = Blank();
    QImage copied = Blank();
    Canvas direct(&drawn);
    Canvas cached(&copied);
    // Only this canvas gets the cache; everything else is the same for both. The cache belongs to
    // the caller and outlives the canvas, so what one call stores can serve the next.
    cached.SetTextCache(&cache);
    for (Canvas* canvas : {&direct, &cached}) {
        canvas->SelectFont(font);
        // An empty fill sets the background colour without painting, so the text is all that can
        // differ between the two images.
        canvas->FillSolidRect(0, 0, 0, 0, background);
        canvas->SetTextColor(kYellow);
        canvas->TextOut(at.x(), at.y(), text);
    }
    // The cells are compared before the pixels, so that a cell of the wrong size or place is
    // reported as such.
    if (!(cached.TextCells() == direct.TextCells())) {
        return ::testing::AssertionFailure() << "text cells differ";
    }
    if (!(copied == drawn)) return ::testing::AssertionFailure() << "pixels differ";
    return ::testing::AssertionSuccess();
}

// A text copied from the cache paints the very pixels of a text drawn in place, wherever it
// lands, at the image's edges too, and a changed colour or text is not taken from the cache;
// the last text's cell holds more pixels than the cache keeps.
TEST(Canvas, CachedTextPaintsTheSamePixelsAsDrawnText) {
    QFont font = SongFont(10);
    font.setStyleStrategy(QFont::NoAntialias);
    const std::vector<QString> texts = {QString::fromUtf8("Scale:250mv"),
                                        QString::fromUtf8("Scale:50度"),
                                        QString::fromUtf8("Snr"),
                                        QString::fromUtf8("当前温度: 035度"),
                                        QString(),
                                        SnrIdleReadout(talvex::views::testing::ExampleRecord()),
                                        SnrCursorReadout(talvex::views::testing::ExampleRecord(),
                                                         talvex::views::testing::ExampleRecord()),
                                        TemperatureIdleReadout(),
                                        TemperatureCursorReadout(-35),
                                        QString::fromUtf8("盘点次").repeated(100)};
    // On the 1200x300 image, (-7, -3) cuts a text at the left and top, (1150, 290) leaves at most
    // 50 by 10 pixels of it, and (0, 295) only the top five rows.
    const std::vector<QPoint> places = {{35, 107}, {5, 5}, {-7, -3}, {1150, 290}, {0, 295}};
    // One cache serves all 100 comparisons (2 backgrounds, 10 texts, 5 places). A text is asked
    // for at five places in a row, so a copy made at one place has to be right at the others, and
    // on black the same texts return with navy cells possibly still stored.
    TextCellCache cache;
    for (const QRgb background : {kNavy, kBlack}) {
        for (const QString& text : texts) {
            for (const QPoint at : places) {
                EXPECT_TRUE(SameThroughCache(font, background, at, text, cache))
                    << text.toStdString() << " at " << at.x() << "," << at.y();
            }
        }
    }
}

// A drawing clipped to a rectangle paints inside it exactly what it paints unclipped, and
// nothing outside it: fills, both pens in every direction, dots, texts, pixels.
TEST(Canvas, ClippedDrawingPaintsTheUnclippedPixelsInsideTheClipOnly) {
    QFont font = SongFont(10);
    font.setStyleStrategy(QFont::NoAntialias);
    // The same calls run on both canvases, and their order matters: pen, position and background
    // carry over from one call to the next. The slanted red line, for example, starts at (300,
    // 150), where the cyan one ended.
    const auto draw = [&](Canvas& canvas) {
        canvas.FillSolidRect(20, 30, 400, 100, kBlack);
        canvas.SelectPen(kYellow, 2);
        canvas.MoveTo(10, 80);
        canvas.LineTo(500, 80);
        canvas.SelectPen(kCyan);
        canvas.MoveTo(100, 200);
        canvas.LineTo(100, 10);
        canvas.LineTo(300, 150);  // a slanted line
        canvas.SelectPen(kRed, 2);
        canvas.LineTo(120, 40);
        canvas.SelectPen(kRed);
        // The centres are 95, 98, 101, 104 and 107, while a dot is 4 pixels wide, so neighbours
        // overlap and the later dot covers part of the earlier one.
        for (int x = 95; x < 110; x += 3) canvas.Ellipse(x - 2, 58, x + 2, 62);
        for (int x = 90; x < 130; x += 2) canvas.SetPixel(x, 100, kWhite);
        canvas.SelectFont(font);
        canvas.FillSolidRect(0, 0, 0, 0, kNavy);
        canvas.SetTextColor(kYellow);
        canvas.TextOut(90, 95, QString::fromUtf8("Point: 35度"));
    };
    QImage whole = Blank(600, 250);
    Canvas unclipped(&whole);
    draw(unclipped);
    // The clips cut through shapes on purpose: the first covers x 97 to 101 and y 57 to 106,
    // across dots, lines and text; the second is only the upper row of the yellow line at y 79 to
    // 80; the third is a strip around the cyan line at x 100. The last lies outside the image, so
    // nothing at all may be painted.
    for (const QRect clip : {QRect(97, 57, 5, 50), QRect(0, 79, 600, 1), QRect(99, 0, 3, 250),
                             QRect(150, 90, 40, 20), QRect(-10, -10, 5, 5)}) {
        QImage part = Blank(600, 250);
        Canvas clipped(&part);
        // The clip has to be set before the first call, since it cannot take back what is already
        // painted.
        clipped.SetClip(clip);
        draw(clipped);
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                const QRgb expected = clip.contains(x, y) ? whole.pixel(x, y) : kUntouched;
                ASSERT_EQ(part.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

// Texts that are not yet in the cache are put together from glyph images: the same pixels as
// Qt's drawing for every read-out the views can show (counters, signs and widths of all kinds).
TEST(Canvas, ComposedTextPaintsTheSamePixelsAsDrawnText) {
    QFont font = SongFont(10);
    font.setStyleStrategy(QFont::NoAntialias);
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    // The random shift of 0 to 30 bits varies the number of digits: without a shift a value can
    // fill the whole 32-bit range, while a shift of 30 leaves only -2 to 1. Unshifted values alone
    // would nearly all be long.
    const auto any = [&] { return static_cast<int32_t>(rng()) >> (rng() % 31); };
    std::vector<QString> texts;
    for (int n = 0; n < 300; ++n) {
        SnrRecord at{};
        SnrRecord latest{};
        at.noise = static_cast<uint32_t>(rng() % 5000);
        // A negative value wraps when stored as unsigned: -1 becomes 4294967295, so the longest
        // numbers occur here too.
        at.signal = static_cast<uint32_t>(any());
        at.sl = static_cast<uint32_t>(rng() % 300);
        latest.inventoryCount = any();
        latest.uidOkCount = any();
        latest.sofOkCount = any();
        latest.sofErrorCount = any();
        latest.collisionCount = any();
        // Odd rounds give the cursor read-out and even ones the idle read-out, 150 each; with one
        // temperature text a round that makes 600 texts.
        texts.push_back(n % 2 ? SnrCursorReadout(at, latest) : SnrIdleReadout(latest));
        // The cast keeps the low 16 bits: 70000, for example, turns into 4464.
        texts.push_back(TemperatureCursorReadout(static_cast<int16_t>(any())));
    }
    TextCellCache cache;
    for (const QString& text : texts) {
        ASSERT_TRUE(SameThroughCache(font, kNavy, QPoint(135, 207), text, cache))
            << text.toStdString();
    }
}

// Where composing is not proven, Qt draws: a shaded font, a right-to-left text.
TEST(Canvas, GlyphTextComposesOnlyWhatItCanProve) {
    QFont font = SongFont(10);
    QImage device = Blank();
    font.setStyleStrategy(QFont::PreferAntialias);
    EXPECT_TRUE(GlyphText(font, device).Compose(QStringLiteral("Snr"), kYellow, kNavy).isNull());
    font.setStyleStrategy(QFont::NoAntialias);
    GlyphText glyphs(font, device);
    // U+05D0 is a Hebrew letter and is set from right to left; U+0301 below is a combining accent
    // that merges with the e before it, so neither text is a plain row of separate characters.
    EXPECT_TRUE(glyphs.Compose(QString::fromUtf8("Point: \u05D0"), kYellow, kNavy).isNull());
    EXPECT_TRUE(glyphs.Compose(QString::fromUtf8("e\u0301"), kYellow, kNavy).isNull());
    EXPECT_EQ(glyphs.Advance(QString()), 0);
    // A text seen once is left to Qt; its characters are composed once they come again.
    const QString counters = QStringLiteral("SOF 1234");
    // The same call is made twice with opposite results, because the object remembers what it was
    // asked for. Both calls must therefore go to one GlyphText, in this order.
    EXPECT_TRUE(glyphs.Compose(counters, kYellow, kNavy).isNull());
    EXPECT_FALSE(glyphs.Compose(counters, kYellow, kNavy).isNull());
}

TEST(CjkFont, ChoosesAnInstalledCjkFamilyThatHoldsEveryTextOfTheViews) {
    for (const int points : {9, 10}) {
        const QFont font = SongFont(points);
        // QFontInfo describes the font that was really matched, not the one requested, so a silent
        // substitute family or size shows up here.
        const QFontInfo info(font);
        EXPECT_TRUE(IsCjkFamily(info.family())) << info.family().toStdString();
        EXPECT_EQ(info.pointSize(), points);
        const QFontMetrics metrics(font);
        const QString texts = QString::fromUtf8(
            "度盘点次，成功错误读冲突率Point:S_mvN_SL_Uid Scale:250mv50Snr B20 PA0123456789.%");
        // The loop goes by UTF-16 units, which works because each character in this string takes a
        // single unit; one that needs a surrogate pair would be looked up as two halves.
        for (const QChar c : texts) {
            EXPECT_TRUE(metrics.inFont(c))
                << "no glyph for U+" << std::hex << static_cast<int>(c.unicode());
        }
    }
}
