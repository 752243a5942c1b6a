// The temperature views' pictures pixel by pixel: the filter, bars to their clamped ends, the
// read-out of the filtered value.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <utility>
#include <vector>

#include "ChannelGraph.h"
#include "PaGraph.h"
#include "ViewTestSupport.h"

using namespace talvex::views;
using namespace talvex::views::testing;

// Feeds small batches of samples into the two temperature views, renders them at one fixed size
// and compares single columns of the picture, run by run, with the expected text. Samples and the
// cursor go in through Samples(); the picture and its read-out come from Painter(). Sample i is
// drawn in column 35 + i, and its bar grows from row 80 by one row for two degrees. The read-out
// checks call Render first, because they look at the text of the picture just drawn.
TEST(TemperatureViews, FilterOverwritesTheStorageAndDrawsTheFilteredBars) {
    struct Case {
        std::vector<int16_t> in;
        std::vector<int16_t> stored;
    };
    // A sample more than 5 away from the stored value before it takes over that stored value; its
    // raw neighbour does not count. In the first case 41 is close to the raw 40, yet both become
    // 20, while the final 25 passes because it is 5 from 20. In the second, 35 is 6 from 29 and is
    // held at 29.
    const Case cases[] = {
        {{20, 40, 41, 42, 43, 44, 45, 25}, {20, 20, 20, 20, 20, 20, 20, 25}},
        {{20, 24, 29, 35, 35, 35, 35}, {20, 24, 29, 29, 29, 29, 29}},
        {{30, 60, 61, 61, 61, 61, 61}, {30, 30, 30, 30, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        ChannelGraph channel;
        PaGraph pa;
        FillChannel(channel.Samples(), std::vector<int16_t>(c.in.size(), 0),
                    c.in);  // dots off-picture
        FillPa(pa.Samples(), c.in);
        const QImage& channelImage = channel.Painter().Render(kTemperatureSize);
        const QImage& paImage = pa.Painter().Render(kTemperatureSize);
        for (size_t i = 0; i < c.in.size(); ++i) {
            EXPECT_EQ(channel.Samples().B20(static_cast<int>(i)), c.stored[i]) << i;
            EXPECT_EQ(pa.Samples().Pa(static_cast<int>(i)), c.stored[i]) << i;
        }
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
    // Halving drops the remainder: 151 gives 75 rows, which still fit from 6 to 80, but 152 gives
    // 76 and is drawn with 74. Downwards the limit is 25 rows: -51 reaches row 104, while -52 is
    // cut to 24 rows.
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
        PaGraph pa;
        // Equal samples pass the filter unchanged, and eight of them fill column 41, which shows
        // sample 6.
        FillPa(pa.Samples(), std::vector<int16_t>(8, value));
        EXPECT_EQ(ColumnRuns(pa.Painter().Render(kTemperatureSize), 41, 5, 105), runs) << value;
        ChannelGraph channel;
        FillChannel(channel.Samples(), std::vector<int16_t>(8, 0), std::vector<int16_t>(8, value));
        std::string green = runs;
        const size_t orange = green.find("orange");
        if (orange != std::string::npos) green.replace(orange, 6, "green");
        EXPECT_EQ(ColumnRuns(channel.Painter().Render(kTemperatureSize), 41, 5, 105), green)
            << value;
    }
}

TEST(TemperatureViews, ReadoutShowsTheFilteredValueOrZeroBeyondTheSamples) {
    PaGraph pa;
    FillPa(pa.Samples(), {30, 60, 61, 7});
    pa.Samples().SetCursor(true, QPoint(37, 50));
    pa.Painter().Render(kTemperatureSize);
    EXPECT_EQ(pa.Painter().LastReadout(), QString::fromUtf8("Point: 30度"));
    pa.Samples().SetCursor(true, QPoint(500, 50));
    pa.Painter().Render(kTemperatureSize);
    EXPECT_EQ(pa.Painter().LastReadout(), QString::fromUtf8("Point:  0度"));

    ChannelGraph channel;
    FillChannel(channel.Samples(), {1, 1}, {5, 7});
    channel.Samples().SetCursor(true, QPoint(36, 50));
    channel.Painter().Render(kTemperatureSize);
    EXPECT_EQ(channel.Painter().LastReadout(), QString::fromUtf8("Point:  7度"));
    channel.Samples().Clear();
    channel.Painter().Render(kTemperatureSize);
    EXPECT_EQ(channel.Painter().LastReadout(), QString::fromUtf8("Point:  0度"))
        << "zeros after a clear";
    EXPECT_TRUE(channel.Samples().CursorShown()) << "clearing keeps the cursor";
}
