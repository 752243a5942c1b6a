// Whole view pictures, checked pixel by pixel where the rules fix them: bars and their clamps,
// the filters, channel dots, storage restart, grid and ticks over the bars, the cursor.

#include <gtest/gtest.h>
#include <qdrawutil.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <array>
#include <functional>
#include <vector>

#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"
#include "ViewTestSupport.h"

using namespace talvex::views;
using talvex::views::testing::ColumnRuns;
using talvex::views::testing::ExampleRecord;
using talvex::views::testing::RowRuns;

namespace {

// Drives the three graph views as whole widgets: samples go in through AddData, the cursor is set
// directly or by synthetic mouse events, and Render yields the picture that is compared with run
// texts or exact colours. Sample i is drawn in column 35 + i; bars stand on row 180 in the SNR
// view and on row 80 in the temperature views. Read-out and text cells are checked after a Render,
// since they describe the picture drawn last. Later tests add the widget's 2-px edge, so their
// mouse points are shifted from client to widget coordinates.
constexpr QSize kSnrSize{1159, 225};
constexpr QSize kTemperatureSize{1159, 126};

// The counters stay zero, so these records affect the bars but add nothing to the counter part of
// the read-out.
SnrRecord Readings(uint32_t noise, uint32_t signal, uint32_t sl) {
    SnrRecord r{};
    r.noise = noise;
    r.signal = signal;
    r.sl = sl;
    return r;
}

// The records live only until this function returns, so nothing may hold on to the pointer. The
// count must not be negative, because it sizes the vector; tests of negative counts call AddData
// themselves.
void Fill(CStaticSnr& view, int count, const SnrRecord& record) {
    const std::vector<SnrRecord> records(static_cast<size_t>(count), record);
    view.AddData(count, records.data());
}

void FillPa(CStaticPa& view, const std::vector<int16_t>& values) {
    view.AddData(static_cast<int>(values.size()), values.data());
}

// The length of b20 sets the count, so channels must hold at least as many entries.
void FillChannel(CStaticChannel& view, const std::vector<int16_t>& channels,
                 const std::vector<int16_t>& b20) {
    view.AddData(static_cast<int>(b20.size()), channels.data(), b20.data());
}

bool HasColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) return true;
        }
    }
    return false;
}

// A column not on a grid line and outside the tick bands keeps its whole bar.
constexpr int kPlainIndex = 101;  // x = 136
constexpr int kPlainX = 136;

}  // namespace

TEST(SnrView, ExampleReportDrawsItsRunsInItsColumn) {
    CStaticSnr view;
    // With 102 records the last one has index 101 and lands in column 136.
    Fill(view, 102, ExampleRecord());
    const QImage& image = view.Render(kSnrSize);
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
    // The figures fit raw * 3300 / 4096 rounded down to mV, then one row for 10 mV: 1241 gives 999
    // mV and 99 rows, 82 to 180. Up to 175 rows are kept, and more are drawn as 174. A noise bar
    // of 0 rows suppresses signal and SL too: 12 gives 9 mV, 13 gives 10 mV and one row. SL stands
    // on the noise bar; raw 200 counts as 50 and is cut to 24 rows, and above 160 rows of noise
    // just 174 - 160 = 14 remain.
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
        CStaticSnr view;
        Fill(view, kPlainIndex + 1, c.record);
        EXPECT_EQ(ColumnRuns(view.Render(kSnrSize), kPlainX, 6, 204), c.runs) << c.name;
    }
}

TEST(SnrView, IndexZeroAndTheLastColumnOf999) {
    CStaticSnr view;
    // Index 0 falls on column 35, which the left border paints over, so a single sample leaves no
    // visible bar.
    Fill(view, 1, ExampleRecord());
    EXPECT_EQ(ColumnRuns(view.Render(kSnrSize), 35, 6, 204), "6-204 white");  // left border
    EXPECT_FALSE(HasColour(view.Render(kSnrSize), kCyan)) << "one sample draws nothing";

    for (int i = 0; i < 98; ++i) Fill(view, 10, ExampleRecord());  // 1 + 980 = 981
    Fill(view, 8, ExampleRecord());                                // 989
    Fill(view, 10, ExampleRecord());                               // 999: no restart
    ASSERT_EQ(view.SampleCount(), 999);
    const QImage& image = view.Render(kSnrSize);
    // Row 101 is free of grid dots, so the bars show unbroken. The 999th sample has index 998 and
    // column 1033, which leaves column 1034 black.
    EXPECT_EQ(RowRuns(image, 101, 30, 1040),
              "30-34 navy|35 white|36-1033 cyan|1034 black|1035 white|1036-1040 navy");
    Fill(view, 1, ExampleRecord());  // 1000 would be reached: restart with this one sample
    EXPECT_EQ(view.SampleCount(), 1);
    EXPECT_FALSE(HasColour(view.Render(kSnrSize), kCyan));
}

TEST(SnrView, RestartAfter990KeepsExactlyTheNewBatch) {
    CStaticSnr view;
    for (int i = 0; i < 99; ++i) Fill(view, 10, Readings(1241, 0, 0));
    ASSERT_EQ(view.SampleCount(), 990);
    SnrRecord fresh = ExampleRecord();
    // 990 + 10 reaches 1000, so the storage starts again with this batch instead of appending it.
    Fill(view, 10, fresh);
    EXPECT_EQ(view.SampleCount(), 10);
    EXPECT_EQ(view.Record(9).signal, 1241u);
    EXPECT_EQ(view.Record(10).noise, 0u) << "storage beyond the batch is zero-filled";
    EXPECT_EQ(view.Record(989).noise, 0u);
    const QImage& image = view.Render(kSnrSize);
    EXPECT_EQ(RowRuns(image, 101, 41, 48), "41-44 cyan|45-48 black");

    // A zero count, a negative count and a null pointer must each leave the storage alone. The
    // negative one bypasses Fill, whose vector cannot take such a size.
    Fill(view, 0, fresh);
    fresh.noise = 5;
    view.AddData(-4, &fresh);
    view.AddData(3, nullptr);
    EXPECT_EQ(view.SampleCount(), 10);
}

// A clear, and a batch that restarts the storage, leave nothing of the samples held before in
// any series: every entry behind the count reads 0.
TEST(GraphView, ClearAndRestartLeaveNoEarlierSampleBehind) {
    CStaticSnr snr;
    CStaticChannel channel;
    CStaticPa pa;
    const std::vector<int16_t> nines(99, 9);
    const std::vector<int16_t> tens(10, 10);
    // Ten batches of 99 stop at 990, just short of a restart, so the next ten samples trigger one
    // in all three views.
    for (int batch = 0; batch < 10; ++batch) {
        Fill(snr, 99, Readings(100, 200, 3));
        FillChannel(channel, nines, nines);
        FillPa(pa, nines);
    }
    ASSERT_GE(snr.SampleCount(), 990);
    Fill(snr, 10, ExampleRecord());  // 1000 would be reached: restart with these 10
    FillChannel(channel, tens, tens);
    FillPa(pa, tens);
    for (const CGraphView* view : std::initializer_list<const CGraphView*>{&snr, &channel, &pa}) {
        ASSERT_EQ(view->SampleCount(), 10);
    }
    // The range ends at 990 because that is how far the earlier batches had filled the storage.
    for (int i = 10; i < 990; ++i) {
        ASSERT_EQ(snr.Record(i), SnrRecord{}) << i;
        ASSERT_EQ(channel.Channel(i), 0) << i;
        ASSERT_EQ(channel.B20(i), 0) << i;
        ASSERT_EQ(pa.Pa(i), 0) << i;
    }
    snr.ClearData();
    channel.ClearData();
    pa.ClearData();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(snr.Record(i), SnrRecord{}) << i;
        ASSERT_EQ(channel.Channel(i), 0) << i;
        ASSERT_EQ(channel.B20(i), 0) << i;
        ASSERT_EQ(pa.Pa(i), 0) << i;
    }
}

TEST(SnrView, GridAndTicksLieOverTheBars) {
    CStaticSnr view;
    Fill(view, 999, Readings(4095, 0, 0));  // yellow from y = 7 to the baseline in every column
    const QImage& image = view.Render(kSnrSize);
    // Vertical grid line x = 60: a dot every 5 px; the ticks of the top, middle and bottom rows.
    EXPECT_EQ(ColumnRuns(image, 60, 5, 12), "5-10 white|11-12 yellow");
    EXPECT_EQ(ColumnRuns(image, 60, 100, 111),
              "100 white|101-102 yellow|103-107 white|"
              "108-109 yellow|110 white|111 yellow");
    // Horizontal grid row y = 30: a dot at x = 35 + 5j; ticks on the left, centre and right.
    EXPECT_EQ(RowRuns(image, 30, 35, 46), "35-40 white|41-44 yellow|45 white|46 yellow");
    // The tick in the centre spans two columns on either side of the grid line at 535, which is
    // why 533 to 537 merge into one white run.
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
    CStaticSnr view;
    view.SetCursor(true, QPoint(500, 100));
    const QImage& image = view.Render(kSnrSize);
    EXPECT_TRUE(view.LastReadout().isEmpty());
    EXPECT_EQ(view.TextCells().size(), 2u);  // scale text and title only
    // Without samples there is no SL bar, so red could come only from a cross-hair.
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
    CStaticSnr view;
    SnrRecord under = Readings(1241, 0, 0);
    // Three different records show which one each part of the text uses. Column 36 is index 1,
    // whose counters are zero, so the counts in the expected text can come only from the last
    // record.
    const SnrRecord records[3] = {SnrRecord{}, under, ExampleRecord()};
    view.AddData(3, records);
    const QString counters = QString::fromUtf8(
        "盘点100次，SOF成功98次，SOF错误2次，读Uid成功95次，冲突1次 成功率95.00%");
    view.SetCursor(true, QPoint(36, 100));
    view.Render(kSnrSize);
    EXPECT_EQ(view.LastReadout(), QStringLiteral("Point:S_0mv N_999mv SL_0    ") + counters);
    view.SetCursor(true, QPoint(1034, 100));  // index 999, beyond the stored records
    view.Render(kSnrSize);
    EXPECT_EQ(view.LastReadout(), QStringLiteral("Point:S_0mv N_0mv SL_0    ") + counters);
    // With the cursor off the readings shrink to a fixed 0000mv, but the counters of the last
    // record remain.
    view.SetCursor(false, QPoint());
    view.Render(kSnrSize);
    EXPECT_EQ(view.LastReadout(), QStringLiteral("Point:0000mv    ") + counters);
}

TEST(TemperatureViews, FilterOverwritesTheStorageAndDrawsTheFilteredBars) {
    struct Case {
        std::vector<int16_t> in;
        std::vector<int16_t> stored;
    };
    // The filter compares with the value already stored, not with the raw one before it, so a
    // lasting jump stays suppressed. After 30, the samples 60 and 61 are both more than 5 away and
    // become 30. A step of exactly 5 passes, as from 24 to 29 or from 20 to 25, whereas 35 after
    // 29 is replaced by 29.
    const Case cases[] = {
        {{20, 40, 41, 42, 43, 44, 45, 25}, {20, 20, 20, 20, 20, 20, 20, 25}},
        {{20, 24, 29, 35, 35, 35, 35}, {20, 24, 29, 29, 29, 29, 29}},
        {{30, 60, 61, 61, 61, 61, 61}, {30, 30, 30, 30, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        CStaticChannel channel;
        CStaticPa pa;
        // Channel 0 puts the dot centres at y = 130, below the 126 rows of the picture. Otherwise
        // the dot of sample 5, four columns wide from 38 to 41, could disturb the column under
        // test.
        FillChannel(channel, std::vector<int16_t>(c.in.size(), 0), c.in);  // dots off-picture
        FillPa(pa, c.in);
        const QImage& channelImage = channel.Render(kTemperatureSize);
        const QImage& paImage = pa.Render(kTemperatureSize);
        for (size_t i = 0; i < c.in.size(); ++i) {
            EXPECT_EQ(channel.B20(static_cast<int>(i)), c.stored[i]) << i;
            EXPECT_EQ(pa.Pa(static_cast<int>(i)), c.stored[i]) << i;
        }
        // Stored 29 gives 29 / 2 = 14 rows, so the bar runs from 67 to 80.
        const int top = 80 - c.stored[6] / 2 + 1;  // column 41 holds sample 6
        EXPECT_EQ(ColumnRuns(channelImage, 41, 6, 104), "6-" + std::to_string(top - 1) + " black|" +
                                                            std::to_string(top) +
                                                            "-80 green|81-104 black");
        EXPECT_EQ(ColumnRuns(paImage, 41, 6, 104), "6-" + std::to_string(top - 1) + " black|" +
                                                       std::to_string(top) +
                                                       "-80 orange|81-104 black");
    }
}

TEST(TemperatureViews, BarsToTheirClampedEnds) {
    // Half the value, rounded towards zero, is the bar's length. Upwards 75 rows fit and 76 become
    // 74, so 152 ends one row lower than 151. Downwards 25 rows fit and longer bars become 24,
    // even for the lowest int16_t. Bars in both directions include row 80, so 3 and -3 look alike,
    // and row 79 keeps the yellow baseline unless an upward bar covers it.
    const std::pair<int16_t, const char*> cases[] = {
        {150, "5 white|6-80 orange|81-104 black|105 white"},
        {151, "5 white|6-80 orange|81-104 black|105 white"},
        {152, "5 white|6 black|7-80 orange|81-104 black|105 white"},
        {3, "5 white|6-78 black|79 yellow|80 orange|81-104 black|105 white"},
        {-3, "5 white|6-78 black|79 yellow|80 orange|81-104 black|105 white"},
        {0, "5 white|6-78 black|79-80 yellow|81-104 black|105 white"},
        {-51, "5 white|6-78 black|79 yellow|80-104 orange|105 white"},
        {-52, "5 white|6-78 black|79 yellow|80-103 orange|104 black|105 white"},
        {-32768, "5 white|6-78 black|79 yellow|80-103 orange|104 black|105 white"},
    };
    for (const auto& [value, runs] : cases) {
        CStaticPa pa;
        // Equal values differ by 0 and pass the filter, so sample 6 in column 41 holds the value
        // under test.
        FillPa(pa, std::vector<int16_t>(8, value));
        EXPECT_EQ(ColumnRuns(pa.Render(kTemperatureSize), 41, 5, 105), runs) << value;
        CStaticChannel channel;
        FillChannel(channel, std::vector<int16_t>(8, 0), std::vector<int16_t>(8, value));
        std::string green = runs;
        const size_t orange = green.find("orange");
        // The two views differ just in the bar colour. An expected text has at most one orange
        // run, and the one for 0 has none, hence the npos check.
        if (orange != std::string::npos) green.replace(orange, 6, "green");
        EXPECT_EQ(ColumnRuns(channel.Render(kTemperatureSize), 41, 5, 105), green) << value;
    }
}

TEST(ChannelView, DotsEveryFifthSampleWithTheWhiteFill) {
    CStaticChannel view;
    // Sixteen samples end at index 15, so dots are due at columns 45 and 50, and the next one at
    // 55 has no sample. A dot covers two pixels before its centre and one after: 43 to 46 and 48
    // to 51 here, with rows 28 to 31 around y = 30. The scan starts at 42, just past the dot of
    // column 40.
    FillChannel(view, std::vector<int16_t>(16, 2), std::vector<int16_t>(16, 0));
    const QImage& image = view.Render(kTemperatureSize);
    EXPECT_EQ(RowRuns(image, 27, 42, 52), "42-52 black");
    EXPECT_EQ(RowRuns(image, 28, 42, 52),
              "42-43 black|44-45 red|46-48 black|49-50 red|51-52 black");
    for (const int y : {29, 30}) {
        EXPECT_EQ(RowRuns(image, y, 42, 52),
                  "42 black|43 red|44-45 white|46 red|47 black|48 red|49-50 white|51 red|52 black")
            << y;
    }
    EXPECT_EQ(RowRuns(image, 31, 42, 52),
              "42-43 black|44-45 red|46-48 black|49-50 red|51-52 black");
    EXPECT_EQ(RowRuns(image, 32, 42, 52), "42-52 black");
    EXPECT_EQ(RowRuns(image, 29, 53, 70), "53-70 black") << "no dot at 55";

    CStaticChannel onBaseline;  // channel 1 sits on the baseline
    FillChannel(onBaseline, std::vector<int16_t>(11, 1), std::vector<int16_t>(11, 0));
    const QImage& baseline = onBaseline.Render(kTemperatureSize);
    // The white fill hides the yellow baseline in rows 79 and 80, so dots lie over the baseline.
    EXPECT_EQ(ColumnRuns(baseline, 44, 77, 83), "77 black|78 red|79-80 white|81 red|82-83 black");
    EXPECT_EQ(ColumnRuns(baseline, 43, 77, 83), "77-78 black|79-80 red|81-83 black");

    // A channel step is 50 rows: channel 2 is at 30 and channel 1 at 80, which puts 3 at -20 and 0
    // at 130.
    for (const int16_t outside : {int16_t{0}, int16_t{3}}) {  // y = 130 and -20: off the picture
        CStaticChannel view2;
        FillChannel(view2, std::vector<int16_t>(20, outside), std::vector<int16_t>(20, 0));
        EXPECT_FALSE(HasColour(view2.Render(kTemperatureSize), kRed)) << outside;
    }
}

TEST(TemperatureViews, ReadoutShowsTheFilteredValueOrZeroBeyondTheSamples) {
    CStaticPa pa;
    // Column 37 is sample 2, whose raw 61 was replaced by 30; the read-out must match the drawn
    // bar, not the input.
    FillPa(pa, {30, 60, 61, 7});
    pa.SetCursor(true, QPoint(37, 50));
    pa.Render(kTemperatureSize);
    EXPECT_EQ(pa.LastReadout(), QString::fromUtf8("Point: 30度"));
    pa.SetCursor(true, QPoint(500, 50));
    pa.Render(kTemperatureSize);
    EXPECT_EQ(pa.LastReadout(), QString::fromUtf8("Point:  0度"));

    CStaticChannel channel;
    FillChannel(channel, {1, 1}, {5, 7});
    channel.SetCursor(true, QPoint(36, 50));
    channel.Render(kTemperatureSize);
    EXPECT_EQ(channel.LastReadout(), QString::fromUtf8("Point:  7度"));
    // The cursor stays at sample 1, which held 7 and now reads 0 once the view is rendered again.
    channel.ClearData();
    channel.Render(kTemperatureSize);
    EXPECT_EQ(channel.LastReadout(), QString::fromUtf8("Point:  0度")) << "zeros after a clear";
    EXPECT_TRUE(channel.CursorShown()) << "clearing keeps the cursor";
}

TEST(GraphView, CursorOnTheBorderShowsNoCrossHairAndTheIdleReadout) {
    // The border itself counts as outside: columns 36 to 1034 and rows 6 to 104 are inside. The
    // last point is inside the taller SNR plot but below this one. The idle text shows 00, unlike
    // the space-padded 0 of a cursor over an empty slot.
    const QPoint boundaries[] = {{35, 50}, {1035, 50}, {500, 5}, {500, 105}, {500, 205}};
    for (const QPoint p : boundaries) {
        CStaticPa pa;
        FillPa(pa, std::vector<int16_t>(20, 40));
        pa.SetCursor(true, p);
        const QImage& image = pa.Render(kTemperatureSize);
        EXPECT_EQ(pa.LastReadout(), QString::fromUtf8("Point: 00度")) << p.x() << "," << p.y();
        EXPECT_FALSE(HasColour(image, kRed)) << p.x() << "," << p.y();
    }
    CStaticSnr snr;
    Fill(snr, 20, Readings(310, 1241, 0));  // no red SL segments
    for (const QPoint p : {QPoint(35, 100), QPoint(1035, 100), QPoint(500, 5), QPoint(500, 205)}) {
        snr.SetCursor(true, p);
        const QImage& image = snr.Render(kSnrSize);
        EXPECT_TRUE(snr.LastReadout().startsWith(QStringLiteral("Point:0000mv"))) << p.x();
        EXPECT_FALSE(HasColour(image, kRed)) << p.x() << "," << p.y();
    }
    // Inside: the empty temperature views still show the cross-hair and a zero read-out.
    CStaticPa empty;
    // This is the lowest and leftmost point still inside, so it fixes both limits from the other
    // side. Unlike here, an empty SNR view draws no cross-hair.
    empty.SetCursor(true, QPoint(36, 104));
    const QImage& image = empty.Render(kTemperatureSize);
    EXPECT_EQ(RowRuns(image, 104, 34, 1036), "34 navy|35-1034 red|1035 white|1036 navy");
    EXPECT_EQ(empty.LastReadout(), QString::fromUtf8("Point:  0度"));
}

TEST(GraphView, DoubleClickTogglesTheCursorAndMovesSteerIt) {
    CStaticSnr view;
    // The counts add up so that the one record with signal 620 has index 465, which column 500
    // shows. Its neighbours differ, so an index off by one would change the read-out.
    Fill(view, 465, Readings(310, 1241, 0));  // no red SL segments
    Fill(view, 1, Readings(310, 620, 0));     // sample 465
    Fill(view, 34, Readings(310, 1241, 0));
    // The 4 extra pixels make up for the edge, so the client area equals the rendered size.
    view.resize(kSnrSize + QSize(4, 4));
    const QPoint edge = view.contentsRect().topLeft();  // inside the sunken edge
    // Points are given in client coordinates and moved by the edge offset, because Qt delivers
    // positions relative to the widget.
    const auto send = [&](QEvent::Type type, QPoint client, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(client + edge), QPointF(client + edge), button,
                          button == Qt::NoButton ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    send(QEvent::MouseMove, QPoint(300, 50), Qt::NoButton);
    EXPECT_FALSE(view.CursorShown()) << "moves while off change nothing";
    send(QEvent::MouseButtonDblClick, QPoint(500, 100), Qt::LeftButton);
    ASSERT_TRUE(view.CursorShown());
    EXPECT_EQ(view.CursorPoint(), QPoint(500, 100));
    const QImage& image = view.Render(kSnrSize);
    // The cross-hair lies over bars, grid and ticks, and stops one pixel short of the right and
    // bottom borders.
    EXPECT_EQ(RowRuns(image, 100, 34, 1036), "34 navy|35-1034 red|1035 white|1036 navy");
    EXPECT_EQ(ColumnRuns(image, 500, 4, 206), "4 navy|5-204 red|205 white|206 navy");
    EXPECT_TRUE(view.LastReadout().startsWith(QStringLiteral("Point:S_499mv N_249mv SL_0 ")))
        << "sample 465";

    send(QEvent::MouseMove, QPoint(700, 60), Qt::NoButton);
    EXPECT_EQ(view.CursorPoint(), QPoint(700, 60));
    send(QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::RightButton);
    EXPECT_TRUE(view.CursorShown()) << "only the left button toggles";
    // Switching off is possible from the margin: (10, 10) is outside the plot but inside the
    // client area.
    send(QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton);
    EXPECT_FALSE(view.CursorShown());
    EXPECT_EQ(view.CursorPoint(), QPoint(700, 60)) << "switching off keeps the last point";
    send(QEvent::MouseMove, QPoint(800, 80), Qt::NoButton);
    EXPECT_EQ(view.CursorPoint(), QPoint(700, 60));
    EXPECT_FALSE(HasColour(view.Render(kSnrSize), kRed));
}

TEST(GraphView, PointerOutsideTheClientAreaLeavesTheCursor) {
    // The view does not capture the mouse: only the client area (inside the sunken edge) steers
    // the cursor, also while a button held since a press inside would deliver moves elsewhere.
    CStaticPa view;
    view.resize(kTemperatureSize + QSize(4, 4));
    const QRect client = view.contentsRect();
    // Here the points are widget coordinates without an offset, so they can name the edge itself.
    // A move reports no changed button, only the held ones, as Qt does.
    const auto send = [&](QEvent::Type type, QPoint widgetPoint, Qt::MouseButtons buttons) {
        const Qt::MouseButton button =
            type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButton(buttons.toInt());
        QMouseEvent event(type, QPointF(widgetPoint), QPointF(widgetPoint), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    view.SetCursor(true, QPoint(300, 50));
    const QPoint outside[] = {
        {0, 50},                      // the left edge
        {300, 0},                     // the top edge
        {client.right() + 1, 50},     // the right edge
        {300, client.bottom() + 1},   // the bottom edge
        {-40, 50},                    // left of the view, button held
        {client.right() + 200, 60},   // right of the view, button held
        {300, client.bottom() + 50},  // below it
    };
    for (const QPoint p : outside) {
        send(QEvent::MouseMove, p, Qt::LeftButton);
        EXPECT_EQ(view.CursorPoint(), QPoint(300, 50)) << p.x() << "," << p.y();
        // The double-click must also be ignored here, or it would switch the cursor off.
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        EXPECT_TRUE(view.CursorShown()) << "double-click at " << p.x() << "," << p.y();
    }
    send(QEvent::MouseMove, client.topLeft(), Qt::LeftButton);
    EXPECT_EQ(view.CursorPoint(), QPoint(0, 0)) << "the client area's first pixel steers it";
    // QRect's right and bottom are the last pixels inside, so the client point is the size less
    // one.
    send(QEvent::MouseMove, client.bottomRight(), Qt::NoButton);
    EXPECT_EQ(view.CursorPoint(), QPoint(client.width() - 1, client.height() - 1));
}

// A button pressed in one view, or on the window, and held: Qt sends the moves to where it was
// pressed, yet the view under the pointer follows it, and only that one.
TEST(GraphView, ViewUnderThePointerFollowsItWhileAButtonHeldElsewhere) {
    QWidget window;
    window.resize(1200, 320);
    CStaticSnr snr(&window);
    CStaticPa pa(&window);
    snr.setGeometry(10, 10, 1163, 229);
    // The client area is 66 rows high, less than the picture needs, but the points used below
    // still lie inside it.
    pa.setGeometry(10, 245, 1163, 70);
    window.show();
    QApplication::processEvents();
    snr.SetCursor(true, QPoint(300, 50));
    pa.SetCursor(true, QPoint(300, 30));
    // A move as Qt delivers it under its grab: to receiver, wherever the pointer is.
    const auto moveOver = [&](QWidget& receiver, CGraphView& over, QPoint client,
                              Qt::MouseButtons buttons) {
        // The pointer's place is computed from the view under it and then expressed relative to
        // the receiver. The local point can therefore lie far outside the receiver, while the
        // global one tells where the pointer really is.
        const QPoint global = over.mapToGlobal(client + over.contentsRect().topLeft());
        const QPointF local(receiver.mapFromGlobal(global));
        QMouseEvent event(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&receiver, &event);
    };
    moveOver(snr, pa, QPoint(400, 40), Qt::LeftButton);
    EXPECT_EQ(pa.CursorPoint(), QPoint(400, 40)) << "pressed in the SNR view";
    EXPECT_EQ(snr.CursorPoint(), QPoint(300, 50));
    moveOver(window, snr, QPoint(600, 70), Qt::RightButton);
    EXPECT_EQ(snr.CursorPoint(), QPoint(600, 70)) << "pressed on the window";
    EXPECT_EQ(pa.CursorPoint(), QPoint(400, 40));
    // Client x = -1 is the inner pixel column of the left edge, so the pointer is over the view
    // but not over its client area.
    moveOver(pa, snr, QPoint(-1, 70), Qt::LeftButton);
    EXPECT_EQ(snr.CursorPoint(), QPoint(600, 70)) << "over the sunken edge";
    moveOver(snr, pa, QPoint(500, 20), Qt::NoButton);
    EXPECT_EQ(pa.CursorPoint(), QPoint(400, 40)) << "no button: no grab, pa has its own moves";
    pa.SetCursor(false, QPoint());
    moveOver(snr, pa, QPoint(500, 20), Qt::LeftButton);
    EXPECT_EQ(pa.CursorPoint(), QPoint(400, 40)) << "a cursor that is off stays";
}

TEST(GraphView, TextsAtTheirPlacesInDrawingOrderOnNavyCells) {
    CStaticSnr snr;
    CStaticSnr emptySnr;
    CStaticChannel channel;
    CStaticPa pa;
    Fill(snr, 3, ExampleRecord());
    // The channel view is left out on purpose of this list: its case covers the idle read-out,
    // which still takes up a text cell.
    for (CGraphView* view : std::initializer_list<CGraphView*>{&snr, &emptySnr, &pa}) {
        view->SetCursor(true, QPoint(36, 50));
    }
    struct Case {
        const char* name;
        CGraphView* view;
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
        const QImage& image = c.view->Render(c.size);
        const std::vector<QRect>& cells = c.view->TextCells();
        // The count is asserted first, since the loop below indexes the origins by cell.
        ASSERT_EQ(cells.size(), c.origins.size()) << c.name;
        for (size_t t = 0; t < cells.size(); ++t) {
            EXPECT_EQ(cells[t].topLeft(), c.origins[t]) << c.name << ", text " << t;
            // Any blended shade would fail the test, so glyphs must be drawn without smoothing.
            // Counting yellow pixels rules out an empty navy cell.
            int yellow = 0;
            for (int y = cells[t].top(); y <= cells[t].bottom(); ++y) {
                for (int x = cells[t].left(); x <= cells[t].right(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    yellow += pixel == kYellow;
                    ASSERT_TRUE(pixel == kYellow || pixel == kNavy)
                        << c.name << ", text " << t << " at " << x << "," << y;
                }
            }
            EXPECT_GT(yellow, 0) << c.name << ", text " << t;
        }
    }
}

TEST(GraphView, MinimumSizeHoldsThePicture) {
    CStaticSnr snr;
    CStaticPa pa;
    // The right border is column 1035, so 1036 columns are needed. Text starts at row 207 in the
    // SNR view and 107 in the temperature views, with at least ten rows for it.
    EXPECT_EQ(snr.MinimumClientSize().width(), 1036);
    EXPECT_GE(snr.MinimumClientSize().height(), 207 + 10);
    EXPECT_GE(pa.MinimumClientSize().height(), 107 + 10);
    // The sunken client edge takes 2 px on each side, as the main window's layout reckons.
    EXPECT_EQ(snr.minimumSizeHint(), snr.MinimumClientSize() + QSize(4, 4));
    snr.resize(1159, 225);
    // Setting the widget to 1159 x 225 leaves 4 pixels less in each direction for the client area.
    EXPECT_EQ(snr.contentsRect(), QRect(2, 2, 1155, 221));
    const QImage& image = snr.Render(snr.MinimumClientSize());
    for (const QRect& cell : snr.TextCells()) EXPECT_TRUE(image.rect().contains(cell));
}

namespace {

// Counts the paints the widget really receives.
class CountingPa : public CStaticPa {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        CStaticPa::paintEvent(event);
    }
};

}  // namespace

TEST(GraphView, RepaintsOnlyWhenSomethingChanged) {
    CountingPa view;
    view.resize(1161, 128);
    view.show();
    QApplication::processEvents();
    // The counter is reset before the action, and the event loop then runs so that scheduled
    // repaints arrive. Events still pending from earlier would be counted too, so they must be
    // drained beforehand.
    const auto paintsAfter = [&](const std::function<void()>& action) {
        view.paints = 0;
        action();
        QApplication::processEvents();
        return view.paints;
    };
    const int16_t values[3] = {40, 41, 42};
    // The point includes the edge offset, so the cursor moves to client position (300, 50).
    const QPoint at = view.contentsRect().topLeft() + QPoint(300, 50);
    const auto move = [&](QPoint p) {
        QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    EXPECT_EQ(paintsAfter([&] { view.AddData(0, values); }), 0);
    EXPECT_EQ(paintsAfter([&] { view.AddData(-1, values); }), 0);
    EXPECT_EQ(paintsAfter([&] { move(at); }), 0) << "cursor off";
    EXPECT_EQ(paintsAfter([&] { view.AddData(3, values); }), 1);
    EXPECT_EQ(paintsAfter([&] { view.ClearData(); }), 1);
    // Switching the cursor on causes its own repaint, which is processed here so that the next
    // check counts the move alone.
    view.SetCursor(true, QPoint(100, 50));
    QApplication::processEvents();
    EXPECT_EQ(paintsAfter([&] { move(at); }), 1) << "cursor on";
}

// What the widget shows: the rendered picture inside the 2-px sunken edge as the toolkit's
// Windows panel draws it, for sizes at, above and below the picture's own.
TEST(GraphView, PaintShowsThePictureInsideTheSunkenEdge) {
    // The smallest size leaves a client area of one pixel, where the picture is cut down to its
    // top-left corner.
    for (const QSize size : {QSize(1161, 128), QSize(1040, 230), QSize(600, 60), QSize(5, 5)}) {
        CStaticSnr view;
        Fill(view, 300, Readings(400, 1500, 30));
        view.SetCursor(true, QPoint(500, 60));
        view.resize(size);
        // Both images use the same format, so their pixel values can be compared directly.
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(size, QImage::Format_RGB32);
        // Magenta marks pixels that neither the picture nor the edge covers, so a gap in the
        // expected image cannot match the widget unnoticed.
        expected.fill(Qt::magenta);
        {
            QPainter painter(&expected);
            painter.drawImage(view.contentsRect().topLeft(),
                              view.Render(view.contentsRect().size()));
            qDrawWinPanel(&painter, view.rect(), view.palette(), true);
        }
        // Equal sizes are required before the loops, which read both images at the same
        // coordinates.
        ASSERT_EQ(shown.size(), expected.size());
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y))
                    << "size " << size.width() << "x" << size.height() << " at " << x << "," << y;
            }
        }
    }
}
