// What every graph view's samples and picture share, pixel by pixel where the rules fix it,
// without a widget: clearing and restarting, the cursor on the plot's border, the texts and the
// smallest size that holds the picture.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "ViewTestSupport.h"

using namespace talvex::views;
using namespace talvex::views::testing;

// A clear, and a batch that restarts the storage, leave nothing of the samples held before in
// any series: every entry behind the count reads 0.
TEST(Graph, ClearAndRestartLeaveNoEarlierSampleBehind) {
    SnrGraph snr;
    ChannelGraph channel;
    PaGraph pa;
    const std::vector<int16_t> nines(99, 9);
    const std::vector<int16_t> tens(10, 10);
    // Ten batches of 99 put 990 non-zero entries in each series, so a value that survives the
    // restart can be told from a cleared one. The total stays just below 1000, where the storage
    // starts over.
    for (int batch = 0; batch < 10; ++batch) {
        Fill(snr.Samples(), 99, Readings(100, 200, 3));
        FillChannel(channel.Samples(), nines, nines);
        FillPa(pa.Samples(), nines);
    }
    ASSERT_GE(snr.Samples().SampleCount(), 990);
    Fill(snr.Samples(), 10, ExampleRecord());  // 1000 would be reached: restart with these 10
    FillChannel(channel.Samples(), tens, tens);
    FillPa(pa.Samples(), tens);
    for (const Graph* view : std::initializer_list<const Graph*>{&snr, &channel, &pa}) {
        ASSERT_EQ(view->Samples().SampleCount(), 10);
    }
    // Entries 0 to 9 hold the new batch and nothing was written from 990 on, so this range is
    // exactly where old samples could linger.
    for (int i = 10; i < 990; ++i) {
        ASSERT_EQ(snr.Samples().Record(i), SnrRecord{}) << i;
        ASSERT_EQ(channel.Samples().Channel(i), 0) << i;
        ASSERT_EQ(channel.Samples().B20(i), 0) << i;
        ASSERT_EQ(pa.Samples().Pa(i), 0) << i;
    }
    snr.Samples().Clear();
    channel.Samples().Clear();
    pa.Samples().Clear();
    // The loop above found zeros from 10 on, which leaves these ten as the only entries Clear
    // still has to wipe.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(snr.Samples().Record(i), SnrRecord{}) << i;
        ASSERT_EQ(channel.Samples().Channel(i), 0) << i;
        ASSERT_EQ(channel.Samples().B20(i), 0) << i;
        ASSERT_EQ(pa.Samples().Pa(i), 0) << i;
    }
}

TEST(Graph, CursorOnTheBorderShowsNoCrossHairAndTheIdleReadout) {
    // The temperature plot's border runs along x 35 and 1035 and y 5 and 105. The last point, at y
    // 205, lies well below that plot and must behave the same.
    const QPoint boundaries[] = {{35, 50}, {1035, 50}, {500, 5}, {500, 105}, {500, 205}};
    for (const QPoint p : boundaries) {
        PaGraph pa;
        // A column's sample is x - 35, so the point at x 35 would read sample 0, a 40, if the
        // border counted as inside. The idle text's "00" also differs from the "  0" of a real
        // zero reading.
        FillPa(pa.Samples(), std::vector<int16_t>(20, 40));
        pa.Samples().SetCursor(true, p);
        const QImage& image = pa.Painter().Render(kTemperatureSize);
        EXPECT_EQ(pa.Painter().LastReadout(), QString::fromUtf8("Point: 00度"))
            << p.x() << "," << p.y();
        EXPECT_FALSE(HasColour(image, kRed)) << p.x() << "," << p.y();
    }
    SnrGraph snr;
    Fill(snr.Samples(), 20, Readings(310, 1241, 0));  // no red SL segments
    // Here y 205 is the border itself, as this plot is 100 px taller than the temperature one.
    for (const QPoint p : {QPoint(35, 100), QPoint(1035, 100), QPoint(500, 5), QPoint(500, 205)}) {
        snr.Samples().SetCursor(true, p);
        const QImage& image = snr.Painter().Render(kSnrSize);
        EXPECT_TRUE(snr.Painter().LastReadout().startsWith(QStringLiteral("Point:0000mv")))
            << p.x();
        EXPECT_FALSE(HasColour(image, kRed)) << p.x() << "," << p.y();
    }
    // Inside: the empty temperature views still show the cross-hair and a zero read-out.
    PaGraph empty;
    // The innermost corner: one pixel right of the left border and one above the bottom border at
    // 105.
    empty.Samples().SetCursor(true, QPoint(36, 104));
    const QImage& image = empty.Painter().Render(kTemperatureSize);
    // The horizontal line covers the left border at 35 but stops short of the right one, which
    // stays white at 1035.
    EXPECT_EQ(RowRuns(image, 104, 34, 1036), "34 navy|35-1034 red|1035 white|1036 navy");
    EXPECT_EQ(empty.Painter().LastReadout(), QString::fromUtf8("Point:  0度"));
}

TEST(Graph, TextsAtTheirPlacesInDrawingOrderOnNavyCells) {
    SnrGraph snr;
    SnrGraph emptySnr;
    ChannelGraph channel;
    PaGraph pa;
    Fill(snr.Samples(), 3, ExampleRecord());
    // The cursor at x 36 picks sample 1, which snr holds and emptySnr lacks. The channel view gets
    // no cursor, so its idle read-out is what gets checked.
    for (Graph* view : std::initializer_list<Graph*>{&snr, &emptySnr, &pa}) {
        view->Samples().SetCursor(true, QPoint(36, 50));
    }
    struct Case {
        const char* name;
        Graph* view;
        QSize size;
        std::vector<QPoint> origins;  // scale text, read-out, title
    };
    const Case cases[] = {
        {"snr", &snr, kSnrSize, {{35, 207}, {135, 207}, {5, 5}}},
        {"empty snr: no read-out", &emptySnr, kSnrSize, {{35, 207}, {5, 5}}},
        {"channel idle", &channel, kTemperatureSize, {{35, 107}, {135, 107}, {5, 5}}},
        {"pa with cursor", &pa, kTemperatureSize, {{35, 107}, {135, 107}, {5, 5}}},
    };
    for (const Case& c : cases) {
        const QImage& image = c.view->Painter().Render(c.size);
        const std::vector<QRect>& cells = c.view->Painter().TextCells();
        // Must stop the test on a mismatch, since the loop indexes origins by cell. Without a
        // read-out the title moves up from index 2 to 1.
        ASSERT_EQ(cells.size(), c.origins.size()) << c.name;
        for (size_t t = 0; t < cells.size(); ++t) {
            EXPECT_EQ(cells[t].topLeft(), c.origins[t]) << c.name << ", text " << t;
            int yellow = 0;
            // QRect's bottom() and right() are the last pixels inside the cell, hence <= in both
            // loops.
            for (int y = cells[t].top(); y <= cells[t].bottom(); ++y) {
                for (int x = cells[t].left(); x <= cells[t].right(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    yellow += pixel == kYellow;
                    // Any third colour fails, be it a blended glyph edge or a plot line running
                    // through the cell.
                    ASSERT_TRUE(pixel == kYellow || pixel == kNavy)
                        << c.name << ", text " << t << " at " << x << "," << y;
                }
            }
            // A cell left entirely navy would pass the pixel check, so some text must really be
            // drawn.
            EXPECT_GT(yellow, 0) << c.name << ", text " << t;
        }
    }
}

TEST(Graph, MinimumSizeHoldsThePicture) {
    SnrGraph snr;
    PaGraph pa;
    // Columns 0 to 1035, the last being the plot's right border.
    EXPECT_EQ(snr.Painter().MinimumSize().width(), 1036);
    // The lower texts start at y 207, or 107 in the temperature views, and need at least 10 px of
    // height.
    EXPECT_GE(snr.Painter().MinimumSize().height(), 207 + 10);
    EXPECT_GE(pa.Painter().MinimumSize().height(), 107 + 10);
    // Render comes before TextCells because the cells describe the picture painted last.
    const QImage& image = snr.Painter().Render(snr.Painter().MinimumSize());
    for (const QRect& cell : snr.Painter().TextCells()) EXPECT_TRUE(image.rect().contains(cell));
}
