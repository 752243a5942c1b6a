// The SNR view's pictures pixel by pixel: bars and their clamps, the first and last columns, the
// storage restart, grid and ticks over the bars, the read-out under the cursor.

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "SnrGraph.h"
#include "ViewTestSupport.h"

using namespace talvex::views;
using namespace talvex::views::testing;

namespace {

// A column not on a grid line and outside the tick bands keeps its whole bar.
constexpr int kPlainIndex = 101;  // x = 136
constexpr int kPlainX = 136;

}  // namespace

TEST(SnrView, ExampleReportDrawsItsRunsInItsColumn) {
    SnrGraph view;
    Fill(view.Samples(), 102, ExampleRecord());
    const QImage& image = view.Painter().Render(kSnrSize);
    EXPECT_EQ(ColumnRuns(image, kPlainX, 4, 206),
              "4 navy|5 white|6-81 black|82-152 cyan|153-156 red|157-180 yellow|181-204 black|"
              "205 white|206 navy");
    // Column 135 lies on a grid line: dots every 5 px and the tick rows overwrite the bar.
    EXPECT_EQ(ColumnRuns(image, 135, 150, 160),
              "150 white|151-152 cyan|153-154 red|155 white|"
              "156 red|157-159 yellow|160 white");
    EXPECT_EQ(ColumnRuns(image, 135, 100, 108), "100 white|101-102 cyan|103-107 white|108 cyan");
    EXPECT_EQ(ColumnRuns(image, 135, 195, 205), "195 white|196-199 black|200-205 white");
}

TEST(SnrView, ColumnsForReadingsAndClamps) {
    struct Case {
        const char* name;
        SnrRecord record;
        const char* runs;  // column 136, y 6 .. 204
    };
    const Case cases[] = {
        {"noise 12: nothing, whatever the signal", Readings(12, 4095, 100),
         "6-178 black|179-180 yellow|181-204 black"},
        {"noise 13: a 1-px bar under the signal", Readings(13, 1241, 0),
         "6-81 black|82-179 cyan|180 yellow|181-204 black"},
        {"noise 999 mV: 99 px", Readings(1241, 0, 0), "6-81 black|82-180 yellow|181-204 black"},
        {"signal 1999 mV drawn as 174, to y = 6", Readings(1241, 2482, 0),
         "6 black|7-81 cyan|82-180 yellow|181-204 black"},
        {"noise 3299 mV drawn as 174", Readings(4095, 0, 0), "6 black|7-180 yellow|181-204 black"},
        {"exactly 175 px stays, to y = 5", Readings(2173, 0, 0), "6-180 yellow|181-204 black"},
        {"signal below the noise: cyan downwards over it", Readings(1241, 620, 0),
         "6-80 black|81-130 cyan|131-180 yellow|181-204 black"},
        {"n 160, SL cut to 14 px, to y = 6", Readings(1986, 0, 100),
         "6 black|7-20 red|21-180 yellow|181-204 black"},
        {"n 100, SL 50 becomes 24", Readings(1242, 0, 200),
         "6-56 black|57-80 red|81-180 yellow|181-204 black"},
    };
    for (const Case& c : cases) {
        SnrGraph view;
        Fill(view.Samples(), kPlainIndex + 1, c.record);
        EXPECT_EQ(ColumnRuns(view.Painter().Render(kSnrSize), kPlainX, 6, 204), c.runs) << c.name;
    }
}

TEST(SnrView, IndexZeroAndTheLastColumnOf999) {
    SnrGraph view;
    Fill(view.Samples(), 1, ExampleRecord());
    EXPECT_EQ(ColumnRuns(view.Painter().Render(kSnrSize), 35, 6, 204),
              "6-204 white");  // left border
    EXPECT_FALSE(HasColour(view.Painter().Render(kSnrSize), kCyan)) << "one sample draws nothing";

    for (int i = 0; i < 98; ++i) Fill(view.Samples(), 10, ExampleRecord());  // 1 + 980 = 981
    Fill(view.Samples(), 8, ExampleRecord());                                // 989
    Fill(view.Samples(), 10, ExampleRecord());                               // 999: no restart
    ASSERT_EQ(view.Samples().SampleCount(), 999);
    const QImage& image = view.Painter().Render(kSnrSize);
    EXPECT_EQ(RowRuns(image, 101, 30, 1040),
              "30-34 navy|35 white|36-1033 cyan|1034 black|1035 white|1036-1040 navy");
    Fill(view.Samples(), 1,
         ExampleRecord());  // 1000 would be reached: restart with this one sample
    EXPECT_EQ(view.Samples().SampleCount(), 1);
    EXPECT_FALSE(HasColour(view.Painter().Render(kSnrSize), kCyan));
}

TEST(SnrView, RestartAfter990KeepsExactlyTheNewBatch) {
    SnrGraph view;
    for (int i = 0; i < 99; ++i) Fill(view.Samples(), 10, Readings(1241, 0, 0));
    ASSERT_EQ(view.Samples().SampleCount(), 990);
    SnrRecord fresh = ExampleRecord();
    Fill(view.Samples(), 10, fresh);
    EXPECT_EQ(view.Samples().SampleCount(), 10);
    EXPECT_EQ(view.Samples().Record(9).signal, 1241u);
    EXPECT_EQ(view.Samples().Record(10).noise, 0u) << "storage beyond the batch is zero-filled";
    EXPECT_EQ(view.Samples().Record(989).noise, 0u);
    const QImage& image = view.Painter().Render(kSnrSize);
    EXPECT_EQ(RowRuns(image, 101, 41, 48), "41-44 cyan|45-48 black");

    Fill(view.Samples(), 0, fresh);
    fresh.noise = 5;
    view.Samples().AddData(-4, &fresh);
    view.Samples().AddData(3, nullptr);
    EXPECT_EQ(view.Samples().SampleCount(), 10);
}

TEST(SnrView, GridAndTicksLieOverTheBars) {
    SnrGraph view;
    Fill(view.Samples(), 999,
         Readings(4095, 0, 0));  // yellow from y = 7 to the baseline in every column
    const QImage& image = view.Painter().Render(kSnrSize);
    // Vertical grid line x = 60: a dot every 5 px; the ticks of the top, middle and bottom rows.
    EXPECT_EQ(ColumnRuns(image, 60, 5, 12), "5-10 white|11-12 yellow");
    EXPECT_EQ(ColumnRuns(image, 60, 100, 111),
              "100 white|101-102 yellow|103-107 white|"
              "108-109 yellow|110 white|111 yellow");
    // Horizontal grid row y = 30: a dot at x = 35 + 5j; ticks on the left, centre and right.
    EXPECT_EQ(RowRuns(image, 30, 35, 46), "35-40 white|41-44 yellow|45 white|46 yellow");
    EXPECT_EQ(RowRuns(image, 30, 530, 541),
              "530 white|531-532 yellow|533-537 white|538-539 yellow|540 white|541 yellow");
    EXPECT_EQ(RowRuns(image, 30, 1028, 1036), "1028-1029 yellow|1030-1035 white|1036 navy");
    // Not a dot row: only the left border is white.
    EXPECT_EQ(RowRuns(image, 31, 35, 62), "35 white|36-62 yellow");
    // The baseline's left end pokes into the margin; the top-left border pixel is navy.
    EXPECT_EQ(ColumnRuns(image, 34, 178, 181), "178 navy|179-180 yellow|181 navy");
    EXPECT_EQ(image.pixel(35, 5), kNavy);
    EXPECT_EQ(image.pixel(36, 5), kWhite);
}

TEST(SnrView, EmptyViewHasNoReadoutAndNoCrossHairEvenWithTheCursorOn) {
    SnrGraph view;
    view.Samples().SetCursor(true, QPoint(500, 100));
    const QImage& image = view.Painter().Render(kSnrSize);
    EXPECT_TRUE(view.Painter().LastReadout().isEmpty());
    EXPECT_EQ(view.Painter().TextCells().size(), 2u);  // scale text and title only
    EXPECT_FALSE(HasColour(image, kRed));
    // The baseline row is also a grid row: dots every 5 px, tick bands at both ends.
    EXPECT_EQ(RowRuns(image, 180, 30, 46),
              "30-33 navy|34 yellow|35-40 white|41-44 yellow|"
              "45 white|46 yellow");
    EXPECT_EQ(RowRuns(image, 180, 1024, 1040),
              "1024 yellow|1025 white|1026-1029 yellow|"
              "1030-1035 white|1036-1040 navy");
}

TEST(SnrView, ReadoutTakesReadingsUnderTheCursorAndCountersFromTheLatest) {
    SnrGraph view;
    SnrRecord under = Readings(1241, 0, 0);
    const SnrRecord records[3] = {SnrRecord{}, under, ExampleRecord()};
    view.Samples().AddData(3, records);
    const QString counters = QString::fromUtf8(
        "盘点100次，SOF成功98次，SOF错误2次，读Uid成功95次，冲突1次 成功率95.00%");
    view.Samples().SetCursor(true, QPoint(36, 100));
    view.Painter().Render(kSnrSize);
    EXPECT_EQ(view.Painter().LastReadout(),
              QStringLiteral("Point:S_0mv N_999mv SL_0    ") + counters);
    view.Samples().SetCursor(true, QPoint(1034, 100));  // index 999, beyond the stored records
    view.Painter().Render(kSnrSize);
    EXPECT_EQ(view.Painter().LastReadout(),
              QStringLiteral("Point:S_0mv N_0mv SL_0    ") + counters);
    view.Samples().SetCursor(false, QPoint());
    view.Painter().Render(kSnrSize);
    EXPECT_EQ(view.Painter().LastReadout(), QStringLiteral("Point:0000mv    ") + counters);
}
