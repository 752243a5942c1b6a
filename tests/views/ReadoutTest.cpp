// Read-out texts, success rates and per-sample geometry as pure functions.

#include <gtest/gtest.h>

#include <QString>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "FrameGeometry.h"
#include "GridAndTicks.h"
#include "SnrMath.h"
#include "TemperatureMath.h"
#include "ViewTestSupport.h"

using namespace talvex::views;
using talvex::views::testing::ExampleRecord;

namespace {

// The expected texts are narrow literals with Chinese characters, so the comparison is made on
// UTF-8 bytes.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Changes just the two counters that make up the success rate; the rest of the record stays as in
// the example.
SnrRecord Counters(int32_t inventories, int32_t uids) {
    SnrRecord r = ExampleRecord();
    r.inventoryCount = inventories;
    r.uidOkCount = uids;
    return r;
}

}  // namespace

TEST(SnrReadout, CursorAndIdleTexts) {
    const SnrRecord example = ExampleRecord();
    // Its counters are zero, so a read-out that took them from the record under the cursor would
    // show 0 instead of 100 inventories.
    SnrRecord other{};  // the record under the cursor; counters always come from the latest
    other.signal = 2482;
    other.noise = 13;
    other.sl = 7;
    struct Case {
        QString text;
        const char* expected;
    };
    // Voltages are printed unclamped: signal 2482 reads 1999 mV here, although its bar is cut to
    // 174 pixels. The all-zero record shows that a silent reading still gets the full cursor text,
    // with the latest counters behind it.
    const Case cases[] = {
        {SnrCursorReadout(example, example),
         "Point:S_999mv N_249mv SL_16    "
         "盘点100次，SOF成功98次，SOF错误2次，读Uid成功95次，冲突1次 成功率95.00%"},
        {SnrCursorReadout(other, example),
         "Point:S_1999mv N_10mv SL_7    "
         "盘点100次，SOF成功98次，SOF错误2次，读Uid成功95次，冲突1次 成功率95.00%"},
        {SnrCursorReadout(SnrRecord{}, example),
         "Point:S_0mv N_0mv SL_0    "
         "盘点100次，SOF成功98次，SOF错误2次，读Uid成功95次，冲突1次 成功率95.00%"},
        {SnrIdleReadout(example),
         "Point:0000mv    "
         "盘点100次，SOF成功98次，SOF错误2次，读Uid成功95次，冲突1次 成功率95.00%"},
        {SnrIdleReadout(SnrRecord{}),
         "Point:0000mv    盘点0次，SOF成功0次，SOF错误0次，读Uid成功0次，冲突0次 成功率0.00%"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(c.text), c.expected);
}

TEST(SnrReadout, SuccessRateIn64Bits) {
    struct Case {
        int32_t inventories;
        int32_t uids;
        const char* rate;
    };
    // Without inventories the rate is 0, so nothing is divided by zero, and more UIDs than
    // inventories stay at 100%. Digits are cut, not rounded: the last case is just short of 100%
    // and must read 99.99%. The hundredths keep their leading zero, as in 1.01%.
    const Case cases[] = {
        {0, 0, "成功率0.00%"},
        {0, 5, "成功率0.00%"},
        {3, 1, "成功率33.33%"},
        {20, 1, "成功率5.00%"},
        {99, 1, "成功率1.01%"},
        {7, 7, "成功率100.00%"},
        {7, 9, "成功率100.00%"},
        {100, 95, "成功率95.00%"},
        // uidOkCount * 10000 leaves 32 bits above 214,748 UIDs
        {3000000, 1000000, "成功率33.33%"},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 1,
         "成功率99.99%"},
    };
    for (const Case& c : cases) {
        const std::string text = Utf8(SnrIdleReadout(Counters(c.inventories, c.uids)));
        EXPECT_TRUE(text.ends_with(std::string(" ") + c.rate))
            << c.uids << " of " << c.inventories << ": " << text;
    }
    // The rate is held as two whole numbers, percent and hundredths. For 1,000,000 of 3,000,000
    // the product with 10000 is 10,000,000,000, which would wrap in 32 bits; the exact result is
    // 3333, split into 33 and 33.
    EXPECT_EQ(ComputeSuccessRate(3000000, 1000000).percent, 33);
    EXPECT_EQ(ComputeSuccessRate(3000000, 1000000).hundredths, 33);
}

TEST(TemperatureReadout, PaddedToThreePlaces) {
    // The minus sign takes one of the three places, so -5 gets one blank and -52 none. Longer
    // values widen the text and are not cut.
    const std::pair<int16_t, const char*> cases[] = {
        {7, "Point:  7度"},     {0, "Point:  0度"},       {-5, "Point: -5度"},
        {25, "Point: 25度"},    {150, "Point:150度"},     {-52, "Point:-52度"},
        {1234, "Point:1234度"}, {-1234, "Point:-1234度"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(Utf8(TemperatureCursorReadout(value)), expected);
    }
    // The idle text is not the read-out of 0 degrees, which has two blanks and a single zero.
    EXPECT_EQ(Utf8(TemperatureIdleReadout()), "Point: 00度");
}

TEST(SnrColumnMath, BarsClampsAndSlCut) {
    // The fields not given stay zero, so a case depends on its three readings alone.
    const auto record = [](uint32_t noise, uint32_t signal, uint32_t sl) {
        SnrRecord r{};
        r.noise = noise;
        r.signal = signal;
        r.sl = sl;
        return r;
    };
    struct Case {
        const char* name;
        SnrRecord record;
        bool drawn;
        int n, s, c;
    };
    // Bars are one pixel per 10 mV. Anything over 175 drops to 174, so 176 ends up lower than 175,
    // which stays. SL has two limits: over 25 pixels it becomes 24, and if noise and SL together
    // pass 175 it gets what is left up to 174. For noise 160 and SL 25 that is 14, and for noise
    // 175 it is -1.
    const Case cases[] = {
        {"example", ExampleRecord(), true, 24, 99, 4},
        {"noise 12 draws nothing", record(12, 4095, 100), false, 0, 0, 0},
        {"noise 13 is 1 px", record(13, 1241, 0), true, 1, 99, 0},
        {"noise 999 mV", record(1241, 0, 0), true, 99, 0, 0},
        {"signal 1999 mV drawn as 174", record(1241, 2482, 0), true, 99, 174, 0},
        {"noise 3299 mV drawn as 174", record(4095, 0, 0), true, 174, 0, 0},
        {"exactly 175 stays", record(2173, 2173, 0), true, 175, 175, 0},
        {"176 becomes 174", record(2185, 2185, 0), true, 174, 174, 0},
        {"n 160, SL 25 cut to 14", record(1986, 0, 100), true, 160, 0, 14},
        {"n 100, SL 50 becomes 24", record(1242, 0, 200), true, 100, 0, 24},
        {"n 175 leaves no room for SL", record(2173, 0, 40), true, 175, 0, -1},
        {"SL 25 px stays", record(1242, 0, 100), true, 100, 0, 25},
        {"huge SL does not wrap", record(1242, 0, 0xFFFFFFFFu), true, 100, 0, 24},
    };
    for (const Case& c : cases) {
        const SnrColumn column = ComputeSnrColumn(c.record);
        EXPECT_EQ(column.drawn, c.drawn) << c.name;
        // When nothing is drawn the heights have no agreed value, so they are not compared.
        if (!c.drawn) continue;
        EXPECT_EQ(column.noise, c.n) << c.name;
        EXPECT_EQ(column.signal, c.s) << c.name;
        EXPECT_EQ(column.sl, c.c) << c.name;
    }
}

TEST(TemperatureMath, BarsHalveTowardsZeroAndClamp) {
    // Halving cuts towards zero, so -3 gives -1, not -2. The limits are tested after halving: 151
    // still gives 75, while 152 gives 76 and falls back to 74. Below zero, -51 gives -25, and -52
    // would give -26 and becomes -24.
    const std::pair<int16_t, int> cases[] = {
        {20, 10},  {3, 1},     {-3, -1},   {1, 0},     {-1, 0},     {150, 75},     {151, 75},
        {152, 74}, {-50, -25}, {-51, -25}, {-52, -24}, {32767, 74}, {-32768, -24},
    };
    for (const auto& [value, pixels] : cases) {
        EXPECT_EQ(TemperatureBarPixels(value), pixels) << value;
    }
    // The dots lie 50 pixels apart, higher channels further up. The function doesn't clamp:
    // channel 3 gives row -20, above the top of the picture.
    EXPECT_EQ(ChannelDotY(1), kTemperatureGeometry.baselineY);
    EXPECT_EQ(ChannelDotY(2), 30);
    EXPECT_EQ(ChannelDotY(0), 130);
    EXPECT_EQ(ChannelDotY(3), -20);
}

TEST(TemperatureMath, SpikeFilterOverwritesAndChains) {
    struct Case {
        std::vector<int16_t> in;
        std::vector<int16_t> out;
    };
    // A sample more than 5 away from its predecessor takes the predecessor's value, and that value
    // is what the next one is measured against. So in 20, 40, 41, 42 the first jump drags all
    // later samples to 20, while in 30, 35, 41, 36 the 41 becomes 35 and 36 passes again.
    const Case cases[] = {
        {{20, 40, 41, 42}, {20, 20, 20, 20}},
        {{20, 24, 29, 35}, {20, 24, 29, 29}},
        {{30, 60, 61}, {30, 30, 30}},
        {{30, 35, 41, 36}, {30, 35, 35, 36}},  // 5 passes, 6 does not
        {{0, -5, -11, -10}, {0, -5, -5, -10}},
        {{32767, -32768}, {32767, 32767}},  // the difference does not wrap in 16 bits
    };
    // Taken by value because FilterSpike overwrites its input, and the table is constant.
    for (Case c : cases) {
        const int count = static_cast<int>(c.in.size());
        // Read ahead, without touching the storage, and once the storage is filtered.
        for (int k = 0; k < count; ++k) EXPECT_EQ(FilteredEntry(c.in.data(), count, k), c.out[k]);
        // The order matters: each step compares with the entry before it, which must already be
        // filtered. Entry 0 has no predecessor and stays as it is.
        for (int i = 1; i < count; ++i) FilterSpike(c.in.data(), i);
        EXPECT_EQ(c.in, c.out);
        // Reading filtered storage must change nothing, so callers get the same value whether or
        // not the filter has passed an entry yet.
        for (int k = 0; k < count; ++k) EXPECT_EQ(FilteredEntry(c.in.data(), count, k), c.out[k]);
    }
    // Filtering the third entry as well would turn it into 30, since it lies 30 away from the
    // filtered 30 before it. With a count of 2 it must come back untouched.
    const int16_t beyond[] = {30, 60, 0};
    EXPECT_EQ(FilteredEntry(beyond, 2, 2), 0) << "an entry beyond the samples as stored";
}

TEST(FrameGeometry, AppendRestartsBeforeReaching1000) {
    struct Case {
        int stored, count;
        bool accepted, restart;
        int first, copied;
    };
    // The sum of stored and new samples decides. 989 and 10 make 999 and are appended; 990 and 10
    // make 1000, so writing starts again at 0. More samples than the storage holds are cut to its
    // size, and the largest int must not overflow the sum. Zero or negative counts are refused
    // without a restart.
    const Case cases[] = {
        {0, 0, false, false, 0, 0},
        {5, -3, false, false, 5, 0},
        {0, 10, true, false, 0, 10},
        {989, 10, true, false, 989, 10},
        {990, 10, true, true, 0, 10},
        {998, 1, true, false, 998, 1},
        {999, 1, true, true, 0, 1},
        {0, 999, true, false, 0, 999},
        {0, 1000, true, true, 0, 1000},
        {0, 5000, true, true, 0, kStorageSize},
        {500, std::numeric_limits<int>::max(), true, true, 0, kStorageSize},
    };
    for (const Case& c : cases) {
        const AppendPlan plan = PlanAppend(c.stored, c.count);
        EXPECT_EQ(plan.accepted, c.accepted) << c.stored << "+" << c.count;
        EXPECT_EQ(plan.restart, c.restart) << c.stored << "+" << c.count;
        if (!c.accepted) continue;
        EXPECT_EQ(plan.first, c.first) << c.stored << "+" << c.count;
        EXPECT_EQ(plan.count, c.copied) << c.stored << "+" << c.count;
    }
}

TEST(FrameGeometry, CursorMustLieStrictlyInsideThePlot) {
    for (const ViewGeometry& geometry : {kSnrGeometry, kTemperatureGeometry}) {
        const int bottom = geometry.PlotBottom();
        // The frame itself is outside: columns 35 and 1035, row 5 and the bottom row don't count.
        // The first and last accepted points are the inner corners.
        EXPECT_TRUE(geometry.CursorInPlot({36, 6}));
        EXPECT_TRUE(geometry.CursorInPlot({1034, bottom - 1}));
        for (const QPoint p : {QPoint(35, 50), QPoint(1035, 50), QPoint(500, 5),
                               QPoint(500, bottom), QPoint(-1, -1), QPoint(2000, 50)}) {
            EXPECT_FALSE(geometry.CursorInPlot(p)) << p.x() << "," << p.y();
        }
    }
    EXPECT_EQ(kSnrGeometry.PlotBottom(), 205);
    // Tick bands are five rows high. The middle one is centred, so with a plot from row 5 to 205
    // it starts at 103, two above the centre 105; the bottom one ends on the frame, rows 201 to
    // 205.
    EXPECT_EQ(kSnrGeometry.MiddleTickTop(), 103);
    EXPECT_EQ(kSnrGeometry.BottomTickTop(), 201);
    EXPECT_EQ(kTemperatureGeometry.MiddleTickTop(), 53);
    EXPECT_EQ(kTemperatureGeometry.TextLineY(), 107);
}

TEST(FrameGeometry, GridAndTickPixelsOncePerPlace) {
    struct Case {
        const char* name;
        ViewGeometry geometry;
        size_t pixels;
    };
    // The 6,560 (SNR) and 4,680 pixels the loops paint, each place once.
    const Case cases[] = {{"snr", kSnrGeometry, 6000}, {"temperature", kTemperatureGeometry, 4300}};
    for (const Case& c : cases) {
        const std::vector<QPoint> pixels = GridAndTicks(c.geometry).Pixels();
        EXPECT_EQ(pixels.size(), c.pixels) << c.name;
        std::set<std::pair<int, int>> unique;
        for (const QPoint p : pixels) {
            unique.emplace(p.x(), p.y());
            // Both frame lines count, hence 1001 columns from 35 to 1035 and one row more than the
            // plot height.
            ASSERT_TRUE(QRect(35, 5, 1001, c.geometry.plotHeight + 1).contains(p)) << c.name;
        }
        EXPECT_EQ(unique.size(), pixels.size()) << c.name;
    }
    // Column by column for the temperature views: a grid line, a tick band, a plain column.
    const GridAndTicks grid(kTemperatureGeometry);
    const auto rows = [&](int x) {
        std::vector<int> ys;
        // The strip is taller than the plot, so rows below it would show up as extras. The results
        // are compared as sequences, which also fixes the order from top to bottom.
        grid.ForEachIn(QRect(x, 0, 1, 200), [&](int, int y) { ys.push_back(y); });
        return ys;
    };
    std::vector<int> every5;
    for (int y = 5; y <= 100; y += 5) every5.push_back(y);
    EXPECT_EQ(rows(36), every5) << "left tick band";
    EXPECT_EQ(rows(61), std::vector<int>{}) << "neither grid nor tick";
    EXPECT_EQ(rows(45), (std::vector<int>{5, 6, 7, 8, 9, 30, 53, 54, 55, 56, 57, 80, 101, 102, 103,
                                          104, 105}))
        << "dot column: ticks and grid rows";
    const std::vector<int> line = rows(60);
    // The 20 dots already include rows 5 and 55, so the top and middle ticks add four new rows
    // each and the bottom tick five: 13 in all.
    EXPECT_EQ(line.size(), every5.size() + 13u) << "grid line: dots, and ticks 6-9, 53-57, 101-105";
    std::vector<int> clipped;
    grid.ForEachIn(QRect(60, 50, 1, 10), [&](int, int y) { clipped.push_back(y); });
    EXPECT_EQ(clipped, (std::vector<int>{50, 53, 54, 55, 56, 57})) << "clipped to rows 50..59";
}
