// The channel view's picture pixel by pixel: its dots and their fill.

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "ChannelGraph.h"
#include "ViewTestSupport.h"

using namespace talvex::views;
using namespace talvex::views::testing;

TEST(ChannelView, DotsEveryFifthSampleWithTheWhiteFill) {
    ChannelGraph view;
    FillChannel(view.Samples(), std::vector<int16_t>(16, 2), std::vector<int16_t>(16, 0));
    const QImage& image = view.Painter().Render(kTemperatureSize);
    // Value 2 puts the centres at y 30, so the dots take rows 28 to 31, and rows 27 and 32 stay
    // black. Those centred on x 45 and 50 cover 43 to 46 and 48 to 51.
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

    ChannelGraph onBaseline;  // channel 1 sits on the baseline
    FillChannel(onBaseline.Samples(), std::vector<int16_t>(11, 1), std::vector<int16_t>(11, 0));
    const QImage& baseline = onBaseline.Painter().Render(kTemperatureSize);
    // Value 1 gives the centre (45, 80). Column 44 runs through the fill, whose white at 79 and 80
    // shows that the dot covers the baseline; column 43 meets just the left outline.
    EXPECT_EQ(ColumnRuns(baseline, 44, 77, 83), "77 black|78 red|79-80 white|81 red|82-83 black");
    EXPECT_EQ(ColumnRuns(baseline, 43, 77, 83), "77-78 black|79-80 red|81-83 black");

    // A step of 1 is 50 pixels: 130 - 50 * 3 = -20. Such samples must be left out, not moved to
    // the picture's edge.
    for (const int16_t outside : {int16_t{0}, int16_t{3}}) {  // y = 130 and -20: off the picture
        ChannelGraph view2;
        FillChannel(view2.Samples(), std::vector<int16_t>(20, outside),
                    std::vector<int16_t>(20, 0));
        EXPECT_FALSE(HasColour(view2.Painter().Render(kTemperatureSize), kRed)) << outside;
    }
}
