// The receiver of the simulated reader: frames cut out of split, noisy input.

#include <gtest/gtest.h>

#include "FrameAssembler.h"
#include "SimTestSupport.h"

using talvex::sim::FrameAssembler;
using namespace talvex::sim::testing;

namespace {

// The request is 11 bytes long. Ten of them give no frame and stay pending; the last one completes
// the frame and empties the buffer.
TEST(FrameAssembler, WaitsForTheRestOfAFrame) {
    FrameAssembler a;
    const Bytes request = Request(1, 0x07);
    EXPECT_TRUE(a.Feed(request.data(), 10).empty());
    EXPECT_EQ(a.PendingBytes(), 10u);
    const auto frames = a.Feed(request.data() + 10, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], request);
    EXPECT_EQ(a.PendingBytes(), 0u);
}

TEST(FrameAssembler, GivesUpAStrayStartOnlyForAValidFrameBehindIt) {
    FrameAssembler a;
    // The third byte is the length: 0x40 is 64, and 3 more bytes make 67.
    const Bytes stray = {0x7E, 0x55, 0x40, 0x01};  // claims 67 bytes
    EXPECT_TRUE(a.Feed(stray.data(), stray.size()).empty());
    EXPECT_EQ(a.PendingBytes(), 4u);  // might still be a frame
    const Bytes request = Request(1, 0x05, {1});
    const auto frames = a.Feed(request.data(), request.size());
    // The request is delivered although the stray start still claims more bytes, and the stray
    // bytes are not part of it.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], request);
}

TEST(FrameAssembler, DropsNoiseAndKeepsAPossibleStart) {
    FrameAssembler a;
    const Bytes noise = {0x01, 0x55, 0x7E, 0x7E, 0x7E};
    EXPECT_TRUE(a.Feed(noise.data(), noise.size()).empty());
    EXPECT_EQ(a.PendingBytes(), 1u);  // the last '~'
    // Continues the '~' kept above: length 0x08 plus 3 makes 11 bytes, the one held and these ten.
    const Bytes tail = {0x55, 0x08, 0x00, 0x00, 0x01, 0x00, 0x07, 0x00, 0x2F, 0x03};
    EXPECT_EQ(a.Feed(tail.data(), tail.size()).size(), 1u);
}

TEST(FrameAssembler, BoundsWhatItKeeps) {
    FrameAssembler a;
    const Bytes start = {0x7E, 0x55, 0x00};  // a long frame that never completes
    a.Feed(start.data(), start.size());
    // Twice the limit and without a 0x7E, so the filler offers no new start to cut at and only the
    // bound can keep the buffer small.
    const Bytes filler(FrameAssembler::kMaxPending * 2, 0x11);
    a.Feed(filler.data(), filler.size());
    EXPECT_LE(a.PendingBytes(), FrameAssembler::kMaxPending);
}

}  // namespace
