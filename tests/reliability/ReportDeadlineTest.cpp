// A report whose bytes are still arriving when a poll's 20 ms per-frame deadline passes. The
// bytes taken before the deadline are gone from the port, so unless the receiver finishes a
// frame it has begun, the report is lost: the next poll starts in its middle. At 20 reports/s
// on 115200 baud a 42-byte report is on the wire 3.6 ms of every 50, so polls end inside one
// now and then. Found on a real line (LineGarbage.*LosesNoReport); kept as a regression test.

#include <gtest/gtest.h>

#include "FakePort.h"
#include "Reader.h"

namespace talvex::reliability {
namespace {

using testing::FakePort;

const FakePort::Bytes kReport = testing::Hex(
    "7E 55 27 01 00 00 00 1F 05 00 01 19 2D 00 36 01 D9 04 10 00 64 00 00 00"
    " 5F 00 00 00 62 00 00 00 02 00 00 00 01 00 00 00 24 84");

int PollTwice(const CReader& reader, FakePort& port) {
    int got = 0;
    for (int poll = 0; poll < 2; ++poll) {
        SnrRecord records[10] = {};
        int16_t channel[10] = {};
        int16_t b20[10] = {};
        int16_t pa[10] = {};
        got += reader.ReadReports(&port, records, channel, b20, pa);
        port.SleepMs(50);
    }
    return got;
}

TEST(ReportDeadline, AReportArrivingAcrossThePollDeadlineIsNotLost) {
    for (uint32_t startMs : {5u, 17u, 18u, 19u}) {
        FakePort port;
        // About 115200 baud in whole milliseconds: 11 bytes a millisecond, the report over
        // 4 ms, beginning startMs into the poll (the deadline is at 20 ms).
        for (size_t i = 0; i < kReport.size(); ++i) {
            port.Arrive(startMs + static_cast<uint32_t>(i / 11), {kReport[i]});
        }
        const CReader reader;
        EXPECT_EQ(PollTwice(reader, port), 1) << "report starting " << startMs << " ms in";
    }
}

}  // namespace
}  // namespace talvex::reliability
