// The report stream: ReceiveFrame's deadline and its stay-in-RX_DONE rule on the fake clock, and
// ReadReports' batching and decoding.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "FakePort.h"
#include "Reader.h"
#include "TestFrames.h"

using talvex::testing::Answer;
using talvex::testing::ExampleReport;
using talvex::testing::ExampleReportRequestForm;
using talvex::testing::FakePort;
using talvex::testing::Hex;
using talvex::testing::Join;
using talvex::testing::ReportWith;
using Bytes = FakePort::Bytes;

namespace {

constexpr uint8_t kReport = 0x05;

Bytes BadCrc(Bytes frame) {
    frame.back() ^= 0x01;
    return frame;
}

struct Received {
    int32_t length;
    std::array<uint8_t, 255> frame{};
};

Received Receive(FakePort& port, uint8_t code = kReport, uint32_t timeout = 20) {
    Received r;
    r.length = CReader().ReceiveFrame(&port, r.frame.data(), code, timeout);
    return r;
}

Bytes Delivered(const Received& r) {
    return Bytes(r.frame.begin(), r.frame.begin() + (r.length > 0 ? r.length : 0));
}

TEST(ReceiveFrame, TakesAQueuedReportAtOnceAndLeavesTheNextQueued) {
    FakePort port;
    port.Arrive(0, Join({Hex("00 13 7E"), ExampleReport(), ExampleReport()}));
    const Received r = Receive(port);
    EXPECT_EQ(r.length, 42);
    EXPECT_EQ(Delivered(r), ExampleReport());
    EXPECT_EQ(port.Now(), 0u);
    EXPECT_EQ(port.QueuedBytes(), 42u);
}

TEST(ReceiveFrame, TakesNoByteBeyondTheFrame) {
    // A body full of start bytes, and the next frame right behind it.
    const Bytes tricky = talvex::testing::Sealed(Hex("7E 55 00 01 00 00 00 1F 05 7E 55 7E 55 7E"));
    FakePort port;
    port.Arrive(0, Join({tricky, ExampleReport()}));
    EXPECT_EQ(Delivered(Receive(port)), tricky);
    EXPECT_EQ(port.QueuedBytes(), 42u);
    EXPECT_EQ(Delivered(Receive(port)), ExampleReport());
    EXPECT_EQ(port.QueuedBytes(), 0u);
}

TEST(ReceiveFrame, AcceptsBothFormsOfTheWantedCode) {
    FakePort port;
    port.Arrive(0, Join({ExampleReportRequestForm(), Answer(0xF0, {}, 0)}));
    EXPECT_EQ(Delivered(Receive(port)), ExampleReportRequestForm());
    EXPECT_EQ(Receive(port, 0xF0).length, 14);
}

TEST(ReceiveFrame, NothingReturnsZeroAtTheDeadlineWithoutPolling) {
    FakePort port;
    port.SetNow(1000);
    EXPECT_EQ(Receive(port).length, 0);
    EXPECT_EQ(port.Now(), 1020u);
    EXPECT_LE(port.ReadCalls(), 2);  // waited on the port, not polled
    EXPECT_TRUE(port.Sleeps().empty());
}

// A frame begun before the deadline is completed, so a report straddling a poll's deadline is
// not lost; its bytes may each take up to the timeout, and a frame that stalls ends the call.
TEST(ReceiveFrame, FrameBegunBeforeTheDeadlineIsCompleted) {
    const Bytes report = ExampleReport();
    FakePort port;
    port.Arrive(10, Bytes(report.begin(), report.begin() + 20));
    port.Arrive(25, Bytes(report.begin() + 20, report.end()));
    EXPECT_EQ(Receive(port).length, 42);
    EXPECT_EQ(port.Now(), 25u);

    FakePort stalled;
    stalled.Arrive(10, Bytes(report.begin(), report.begin() + 20));
    stalled.Arrive(45, Bytes(report.begin() + 20, report.end()));
    EXPECT_EQ(Receive(stalled).length, 0);
    EXPECT_EQ(stalled.Now(), 40u);  // the deadline, then one timeout without a byte
    EXPECT_EQ(stalled.PendingBytes(), 22u);
}

// A line that keeps sending start bytes (7E is also an HDLC idle fill) never completes a frame:
// past the deadline the call takes at most one frame's worth of bytes, then gives up.
TEST(ReceiveFrame, EndlessStartBytesPastTheDeadlineEndTheCall) {
    FakePort port;
    for (uint32_t t = 15; t < 20000; t += 10) port.Arrive(t, {0x7E});
    EXPECT_EQ(Receive(port).length, 0);
    EXPECT_LE(port.Now(), 20u + 255u * 10u);
    EXPECT_GT(port.PendingBytes(), 1000u);

    // The largest frame, of which only the start byte came before the deadline, still counts.
    Bytes body(253, 0x00);
    body[0] = 0x7E;
    body[1] = 0x55;
    body[7] = kReport;
    const Bytes largest = talvex::testing::Sealed(body);
    FakePort trickle;
    trickle.Arrive(19, {largest[0]});
    for (size_t i = 1; i < largest.size(); ++i) {
        trickle.Arrive(20 + static_cast<uint32_t>(i), {largest[i]});
    }
    EXPECT_EQ(Delivered(Receive(trickle)), largest);
}

TEST(ReceiveFrame, ByteDueAtTheDeadlineIsNotConsumed) {
    FakePort port;
    port.Arrive(19, ExampleReport());
    EXPECT_EQ(Receive(port).length, 42);
    EXPECT_EQ(port.Now(), 19u);

    FakePort late;
    late.Arrive(20, ExampleReport());
    EXPECT_EQ(Receive(late).length, 0);
    EXPECT_EQ(late.Now(), 20u);
    EXPECT_EQ(late.QueuedBytes(), 42u);
}

TEST(ReceiveFrame, FrameSplitAtEveryOffsetIsAssembled) {
    const Bytes report = ExampleReport();
    for (size_t split = 1; split < report.size(); ++split) {
        FakePort port;
        port.Arrive(3, Bytes(report.begin(), report.begin() + split));
        port.Arrive(11, Bytes(report.begin() + split, report.end()));
        const Received r = Receive(port);
        ASSERT_EQ(Delivered(r), report) << "split at " << split;
        EXPECT_EQ(port.Now(), 11u);
    }
}

TEST(ReceiveFrame, AnyChangedByteMeansNoFrame) {
    const Bytes report = ExampleReport();
    for (size_t pos = 0; pos < report.size(); ++pos) {
        for (int delta : {0x01, 0x80, 0xFF}) {
            Bytes bad = report;
            bad[pos] = static_cast<uint8_t>(bad[pos] ^ delta);
            FakePort port;
            port.Arrive(0, bad);
            ASSERT_EQ(Receive(port).length, 0) << "byte " << pos << " xor " << delta;
        }
    }
}

struct RejectCase {
    const char* name;
    Bytes first;
};

void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

class RejectedFrame : public ::testing::TestWithParam<RejectCase> {};

// Once a complete frame is rejected the machine stays in RX_DONE: the good report behind it is
// read and dropped, and the call ends at its deadline.
TEST_P(RejectedFrame, DropsEverythingUntilTheDeadline) {
    FakePort port;
    port.Arrive(0, Join({GetParam().first, ExampleReport()}));
    port.Arrive(5, ExampleReport());
    port.Arrive(8, Bytes(600, 0x7E));  // more than one read's worth
    port.Arrive(21, ExampleReport());  // after the deadline: stays queued
    EXPECT_EQ(Receive(port).length, 0);
    EXPECT_EQ(port.Now(), 20u);
    EXPECT_EQ(port.QueuedBytes(), 0u);
    EXPECT_EQ(port.PendingBytes(), 42u);
}

INSTANTIATE_TEST_SUITE_P(Table, RejectedFrame,
                         ::testing::Values(RejectCase{"BadCrc", BadCrc(ExampleReport())},
                                           RejectCase{"LateAnswer", Answer(0xF0, {}, 0)},
                                           RejectCase{"ShortFrameOfAnotherCode",
                                                      Hex("7E 55 04 00 00 CC CC")}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReceiveFrame, FailedOrHungUpPortSleepsToTheDeadline) {
    FakePort failing;
    failing.FailReadNumber(0);
    EXPECT_EQ(Receive(failing).length, 0);
    EXPECT_EQ(failing.Sleeps(), std::vector<uint32_t>{20});
    EXPECT_EQ(failing.ReadCalls(), 1);

    const Bytes report = ExampleReport();
    FakePort hungUp;
    hungUp.Arrive(0, Bytes(report.begin(), report.begin() + 10));
    hungUp.HangUpAt(7);
    EXPECT_EQ(Receive(hungUp).length, 0);
    EXPECT_EQ(hungUp.Now(), 20u);
    EXPECT_LE(hungUp.ReadCalls(), 13);
}

TEST(ReceiveFrame, DeadlineSurvivesTheTickCounterWrapping) {
    FakePort port;
    port.SetNow(0xFFFFFFF5u);
    port.Arrive(0xFFFFFFF5u + 15u, ExampleReport());  // due at tick 4, after the wrap
    EXPECT_EQ(Receive(port).length, 42);

    const Bytes report = ExampleReport();
    FakePort split;
    split.SetNow(0xFFFFFFF5u);
    split.Arrive(0xFFFFFFFEu, Bytes(report.begin(), report.begin() + 30));
    split.Arrive(2, Bytes(report.begin() + 30, report.end()));
    EXPECT_EQ(Delivered(Receive(split)), report);

    FakePort quiet;
    quiet.SetNow(0xFFFFFFF5u);
    EXPECT_EQ(Receive(quiet).length, 0);
    EXPECT_EQ(quiet.Now(), 9u);
}

TEST(ReceiveFrame, LongTimeoutStillTakesTheFirstReport) {
    FakePort port;
    port.Arrive(10, ExampleReport());
    EXPECT_EQ(Receive(port, kReport, 0x80000000u).length, 42);
    EXPECT_EQ(port.Now(), 10u);
}

TEST(ReceiveFrame, ZeroTimeoutReadsNothing) {
    FakePort port;
    port.Arrive(0, ExampleReport());
    EXPECT_EQ(Receive(port, kReport, 0).length, 0);
    EXPECT_EQ(port.ReadCalls(), 0);
}

TEST(ReceiveFrame, NoPortOrNoDestinationIsZero) {
    FakePort port;
    port.Arrive(0, ExampleReport());
    EXPECT_EQ(CReader().ReceiveFrame(&port, nullptr, kReport, 20), 0);
    std::array<uint8_t, 255> frame{};
    EXPECT_EQ(CReader().ReceiveFrame(nullptr, frame.data(), kReport, 20), 0);
    EXPECT_EQ(CReader().ReceiveFrame(InvalidPortHandle(), frame.data(), kReport, 20), 0);
    EXPECT_EQ(port.QueuedBytes(), 42u);
}

// ---- ReadReports ----

struct Poll {
    static constexpr int kRoom = 100;
    std::array<SnrRecord, kRoom> records{};
    std::array<int16_t, kRoom> channel{};
    std::array<int16_t, kRoom> b20{};
    std::array<int16_t, kRoom> pa{};
    int32_t count = -1;

    explicit Poll(FakePort& port) {
        channel.fill(-7);  // entries from count on must stay as they are
        count = CReader().ReadReports(&port, records.data(), channel.data(), b20.data(), pa.data());
    }
};

FakePort WithReports(int n, const Bytes& report = ExampleReport()) {
    FakePort port;
    for (int i = 0; i < n; ++i) port.Arrive(0, report);
    return port;
}

TEST(ReadReports, ThreeQueuedReturnsThreeAfterTheFourthWaitedInVain) {
    FakePort port = WithReports(3);
    const Poll poll(port);
    EXPECT_EQ(poll.count, 3);
    EXPECT_EQ(port.Now(), 20u);
    EXPECT_EQ(poll.channel[2], 1);
    EXPECT_EQ(poll.channel[3], -7);
}

TEST(ReadReports, TwelveQueuedReturnsTenAndLeavesTwo) {
    FakePort port = WithReports(12);
    const Poll first(port);
    EXPECT_EQ(first.count, 10);
    EXPECT_EQ(port.Now(), 0u);
    EXPECT_EQ(port.QueuedBytes(), 2u * 42u);
    EXPECT_EQ(first.channel[10], -7);
    EXPECT_EQ(Poll(port).count, 2);
}

TEST(ReadReports, BadCrcAmongGoodOnesEndsThePollAndLosesWhatFollows) {
    FakePort port;
    port.Arrive(0, Join({ExampleReport(), ExampleReport(), BadCrc(ExampleReport()), ExampleReport(),
                         ExampleReport()}));
    EXPECT_EQ(Poll(port).count, 2);
    EXPECT_EQ(port.Now(), 20u);
    EXPECT_EQ(port.QueuedBytes(), 0u);
    port.Arrive(port.Now(), ExampleReport());
    EXPECT_EQ(Poll(port).count, 1);  // the next poll starts afresh
}

TEST(ReadReports, NoiseBeforeAReportIsSkipped) {
    FakePort port;
    port.Arrive(0, Join({Hex("00 FF 7E 7E 41 55 7E 55 02"), ExampleReport()}));
    EXPECT_EQ(Poll(port).count, 1);
}

TEST(ReadReports, ReportArrivingWithinTheDeadlineOfEachCallIsTaken) {
    FakePort port;
    for (uint32_t t = 5; t < 100; t += 15) port.Arrive(t, ExampleReport());
    EXPECT_EQ(Poll(port).count, 7);
    EXPECT_EQ(port.Now(), 95u + 20u);
}

void ExpectExampleValues(const Poll& poll, int i) {
    EXPECT_EQ(poll.channel[i], talvex::testing::kExampleChannel);
    EXPECT_EQ(poll.b20[i], talvex::testing::kExampleB20Temp);
    EXPECT_EQ(poll.pa[i], talvex::testing::kExamplePaTemp);
    EXPECT_EQ(poll.records[i], talvex::testing::kExampleRecord);
}

TEST(ReadReports, DecodesTheExampleReportInBothForms) {
    FakePort port;
    port.Arrive(0, Join({ExampleReport(), ExampleReportRequestForm()}));
    const Poll poll(port);
    ASSERT_EQ(poll.count, 2);
    ExpectExampleValues(poll, 0);
    ExpectExampleValues(poll, 1);
}

struct FieldCase {
    const char* name;
    int pos;
    Bytes bytes;
    int64_t (*field)(const Poll&);
    int64_t value;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReportField, IsReadLowByteFirst) {
    const FieldCase& c = GetParam();
    FakePort port = WithReports(1, ReportWith(c.pos, c.bytes));
    const Poll poll(port);
    ASSERT_EQ(poll.count, 1);
    EXPECT_EQ(c.field(poll), c.value);
}

const FieldCase kFieldCases[] = {
    {"Noise", 14, Hex("34 12"), [](const Poll& p) -> int64_t { return p.records[0].noise; },
     0x1234},
    {"NoiseUnsigned", 14, Hex("FF FF"), [](const Poll& p) -> int64_t { return p.records[0].noise; },
     65535},
    {"Signal", 16, Hex("CD AB"), [](const Poll& p) -> int64_t { return p.records[0].signal; },
     0xABCD},
    {"Sl", 18, Hex("01 80"), [](const Poll& p) -> int64_t { return p.records[0].sl; }, 0x8001},
    {"InventoryCount", 20, Hex("01 00 00 00"),
     [](const Poll& p) -> int64_t { return p.records[0].inventoryCount; }, 1},
    {"CounterBitForBit", 24, Hex("FF FF FF FF"),
     [](const Poll& p) -> int64_t { return p.records[0].uidOkCount; }, -1},
    {"SofOk", 28, Hex("78 56 34 12"),
     [](const Poll& p) -> int64_t { return p.records[0].sofOkCount; }, 0x12345678},
    {"SofError", 32, Hex("00 00 00 80"),
     [](const Poll& p) -> int64_t { return p.records[0].sofErrorCount; }, INT32_MIN},
    {"Collision", 36, Hex("02 01 00 00"),
     [](const Poll& p) -> int64_t { return p.records[0].collisionCount; }, 0x102},
    {"PaTempSigned", 12, Hex("F6 FF"), [](const Poll& p) -> int64_t { return p.pa[0]; }, -10},
    {"B20TempUnsigned", 11, Hex("C8"), [](const Poll& p) -> int64_t { return p.b20[0]; }, 200},
    {"ChannelUnsigned", 10, Hex("FF"), [](const Poll& p) -> int64_t { return p.channel[0]; }, 255},
};

INSTANTIATE_TEST_SUITE_P(Table, ReportField, ::testing::ValuesIn(kFieldCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReadReports, ShortReportIsDecodedFromWhatTheBufferHoldsBeyondIt) {
    // 7E 55 L 01 00 00 00 1F 05 00 <channel 3> <b20 4>: 14 bytes with the CRC.
    const Bytes shortReport = talvex::testing::Sealed(Hex("7E 55 00 01 00 00 00 1F 05 00 03 04"));
    FakePort port;
    port.Arrive(0, Join({shortReport, ExampleReport(), shortReport}));
    const Poll poll(port);
    ASSERT_EQ(poll.count, 3);
    EXPECT_EQ(poll.channel[0], 3);
    EXPECT_EQ(poll.records[0].noise, 0u);  // zero-filled buffer
    EXPECT_EQ(poll.channel[2], 3);
    EXPECT_EQ(poll.records[2].noise, 310u);  // left from the earlier report of this poll
}

TEST(ReadReports, MissingArraysDecodeNothing) {
    FakePort port = WithReports(1);
    std::array<int16_t, 10> values{};
    EXPECT_EQ(CReader().ReadReports(&port, nullptr, values.data(), values.data(), values.data()),
              0);
    EXPECT_EQ(port.QueuedBytes(), 42u);
}

}  // namespace
