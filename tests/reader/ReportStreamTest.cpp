// The report stream: ReceiveFrame's deadline, its search on past rejected frames and its time
// bound on the fake clock, and ReadReports' batching, decoding and time bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FakePort.h"
#include "Reader.h"
#include "TestFrames.h"
#include "WireOrder.h"

using talvex::testing::Answer;
using talvex::testing::ExampleReport;
using talvex::testing::ExampleReportRequestForm;
using talvex::testing::FakePort;
using talvex::testing::Hex;
using talvex::testing::Join;
using talvex::testing::NumberedReport;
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

// A frame begun before the deadline is completed while its bytes come at a line's pace, so a
// report straddling a poll's deadline is not lost; a frame that stalls past the deadline ends the
// call after one short wait.
TEST(ReceiveFrame, FrameBegunBeforeTheDeadlineIsCompletedAtLinePace) {
    const Bytes report = ExampleReport();
    FakePort port;
    port.Arrive(10, Bytes(report.begin(), report.begin() + 20));
    port.Arrive(25, Bytes(report.begin() + 20, report.end()));
    EXPECT_EQ(Receive(port).length, 42);
    EXPECT_EQ(port.Now(), 25u);

    FakePort stalled;
    stalled.Arrive(10, Bytes(report.begin(), report.begin() + 20));
    stalled.Arrive(26, Bytes(report.begin() + 20, report.end()));
    EXPECT_EQ(Receive(stalled).length, 0);
    EXPECT_EQ(stalled.Now(), 25u);  // the deadline, then one 5 ms wait without a byte
    EXPECT_EQ(stalled.PendingBytes(), 22u);
}

// Bytes scheduled as a line of this baud rate (8N1) carries them, from startMs on.
void ArriveAtBaud(FakePort& port, const Bytes& bytes, double startMs, int baud) {
    const double byteMs = 10000.0 / baud;
    for (size_t i = 0; i < bytes.size(); ++i) {
        port.Arrive(static_cast<uint32_t>(startMs + byteMs * static_cast<double>(i)), {bytes[i]});
    }
}

TEST(ReceiveFrame, ReportStraddlingTheDeadlineIsDeliveredAtEveryBaudRate) {
    for (const int baud : {9600, 38400, 115200}) {
        const double reportMs = 42 * 10000.0 / baud;
        // Started before the deadline, ending after it; at 9600 most of it comes late.
        for (const double fraction : {0.1, 0.5, 0.95}) {
            FakePort port;
            const double startMs = 20.0 - reportMs * fraction;
            ArriveAtBaud(port, ExampleReport(), startMs < 0 ? 0 : startMs, baud);
            const Received r = Receive(port);
            EXPECT_EQ(Delivered(r), ExampleReport()) << baud << " baud, " << fraction;
        }
    }
}

// The bound of one call, whatever the line does: the timeout, then what the bytes a frame lacked
// at the deadline need at 9600 baud (at most 254 bytes, 265 ms), and a 5 ms margin.
constexpr uint32_t kLateBoundMs = 265 + 5;

TEST(ReceiveFrame, TimeIsBoundedWhateverTheLineDoes) {
    Bytes body(253, 0x00);  // the largest frame, code 05: a report the CRC rejects
    body[0] = 0x7E;
    body[1] = 0x55;
    body[7] = kReport;
    Bytes largestBad = talvex::testing::Sealed(body);
    largestBad.back() ^= 0x01;
    const struct {
        const char* name;
        std::function<void(FakePort&)> line;
        uint32_t endsBy;  // the exact end where the rule gives it, else the bound
    } lines[] = {
        {"DripOfAReportEvery19Ms",
         [](FakePort& p) {
             const Bytes r = ExampleReport();
             for (size_t i = 0; i < r.size(); ++i) p.Arrive(static_cast<uint32_t>(19 * i), {r[i]});
         },
         25},
        {"RunOf7EEveryMs",
         [](FakePort& p) {
             for (uint32_t t = 0; t < 10000; ++t) p.Arrive(t, {0x7E});
         },
         21},
        {"RunOf7EEvery4Ms",
         [](FakePort& p) {
             for (uint32_t t = 0; t < 10000; t += 4) p.Arrive(t, {0x7E});
         },
         24},
        {"LargestBadFrameEvery4Ms",  // slower than 9600 baud, each byte within the late wait
         [&](FakePort& p) {
             for (uint32_t k = 0; k < 40; ++k) {
                 for (size_t i = 0; i < largestBad.size(); ++i) {
                     p.Arrive(static_cast<uint32_t>(19 + 4 * (k * 255 + i)), {largestBad[i]});
                 }
             }
         },
         20 + kLateBoundMs},
        {"LargestBadFrameAt9600",
         [&](FakePort& p) {
             Bytes line;
             for (int k = 0; k < 20; ++k)
                 line.insert(line.end(), largestBad.begin(), largestBad.end());
             ArriveAtBaud(p, line, 19, 9600);
         },
         20 + kLateBoundMs},
    };
    for (const auto& c : lines) {
        FakePort port;
        c.line(port);
        EXPECT_EQ(Receive(port).length, 0) << c.name;
        EXPECT_LE(port.Now(), 20 + kLateBoundMs) << c.name;
        EXPECT_LE(port.Now(), c.endsBy) << c.name;
    }
}

// Past the deadline only the frame begun before it goes on: a frame that starts after the one
// in progress was given up is left queued for the next call.
TEST(ReceiveFrame, FrameBegunAfterTheDeadlineIsLeftQueued) {
    FakePort port;
    port.Arrive(19, {0x7E});
    port.Arrive(20, Join({Hex("13"), ExampleReport()}));
    EXPECT_EQ(Receive(port).length, 0);
    EXPECT_EQ(port.Now(), 20u);
    EXPECT_EQ(port.QueuedBytes(), 42u);
    EXPECT_EQ(Delivered(Receive(port)), ExampleReport());
}

// The process not running across a deadline: bytes queued by the time it runs again are read and
// examined before the frame in progress is given up; with no frame begun they stay queued for the
// next call.
TEST(ReceiveFrame, ProcessAsleepAcrossTheDeadlineLosesNothing) {
    const Bytes report = ExampleReport();
    const Bytes head(report.begin(), report.begin() + 20);
    const Bytes tail(report.begin() + 20, report.end());
    const struct {
        const char* name;
        uint32_t headAt, tailAt, asleepFrom, asleepUntil;
        int32_t length;  // of the call that wakes up
    } cases[] = {
        {"PastTheLateBoundBeforeTheDeadline", 10, 22, 12, 80, 42},
        {"InTheWaitPastTheDeadline", 15, 22, 21, 100, 42},
        {"BeforeTheFrameBegan", 15, 22, 5, 60, 0},
    };
    for (const auto& c : cases) {
        FakePort port;
        port.Arrive(c.headAt, head);
        port.Arrive(c.tailAt, tail);
        port.Stall(c.asleepFrom, c.asleepUntil);
        EXPECT_EQ(Receive(port).length, c.length) << c.name;
        EXPECT_EQ(port.Now(), c.asleepUntil) << c.name;
        if (c.length == 0) {
            EXPECT_EQ(Delivered(Receive(port)), report) << c.name;
        }
        EXPECT_EQ(port.Now(), c.asleepUntil) << c.name;
    }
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

// A rejected frame is never delivered; the machine starts again and the good report right behind
// it is taken, also when the rejected frame came just before the deadline.
TEST_P(RejectedFrame, IsPassedOverAndTheSearchGoesOn) {
    FakePort port;
    port.Arrive(0, Join({GetParam().first, ExampleReport()}));
    EXPECT_EQ(Delivered(Receive(port)), ExampleReport());
    EXPECT_EQ(port.QueuedBytes(), 0u);

    FakePort later;
    later.Arrive(0, GetParam().first);
    later.Arrive(5, Bytes(600, 0x00));  // more than one read's worth of noise
    later.Arrive(12, ExampleReport());
    EXPECT_EQ(Delivered(Receive(later)), ExampleReport());
    EXPECT_EQ(later.Now(), 12u);

    FakePort only;
    only.Arrive(0, GetParam().first);
    EXPECT_EQ(Receive(only).length, 0);
    EXPECT_EQ(only.Now(), 20u);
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

// Good, bad-CRC, good back to back: every good report is delivered, none of the bad.
TEST(ReadReports, BadCrcAmongGoodOnesLosesNoGoodReport) {
    FakePort port;
    port.Arrive(0, Join({ExampleReport(), BadCrc(ExampleReport()), ExampleReport(),
                         BadCrc(ExampleReport()), BadCrc(ExampleReport()), ExampleReport()}));
    const Poll poll(port);
    EXPECT_EQ(poll.count, 3);
    EXPECT_EQ(port.QueuedBytes(), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(poll.records[i], talvex::testing::kExampleRecord) << i;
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

// A report shorter than the 42 bytes that carry its fields is passed over like a frame of
// another code, and the search goes on: a 30-byte report and a late RunTest answer (14 bytes,
// 05 in response form) among good ones.
TEST(ReadReports, ReportTooShortForItsFieldsIsPassedOver) {
    const Bytes example = ExampleReport();
    const auto cut = [&](size_t size) {  // the example's first bytes, sealed as a frame of size
        return talvex::testing::Sealed(Bytes(example.begin(), example.begin() + (size - 2)));
    };
    const Bytes lateRunTestAnswer = Answer(kReport, {}, 0);
    ASSERT_EQ(lateRunTestAnswer.size(), 14u);
    FakePort port;
    port.Arrive(0, Join({cut(30), example, lateRunTestAnswer, cut(41), example}));
    const Poll poll(port);
    ASSERT_EQ(poll.count, 2);
    EXPECT_EQ(poll.records[0], talvex::testing::kExampleRecord);
    EXPECT_EQ(poll.records[1], talvex::testing::kExampleRecord);
    EXPECT_EQ(poll.pa[1], talvex::testing::kExamplePaTemp);
    EXPECT_EQ(poll.channel[2], -7);
    EXPECT_EQ(port.Now(), 20u);
}

// One poll, whatever the line does, ends by 200 ms (ten frame timeouts) plus one late frame's
// bound; a line that keeps every call busy until its deadline gets no eleventh call.
TEST(ReadReports, TimeIsBoundedWhateverTheLineDoes) {
    Bytes body(253, 0x00);  // the largest report
    body[0] = 0x7E;
    body[1] = 0x55;
    body[7] = kReport;
    const Bytes largest = talvex::testing::Sealed(body);
    {
        // Largest reports back to back at 9600 baud: each one is 266 ms of line.
        FakePort port;
        Bytes line;
        for (int k = 0; k < 20; ++k) line.insert(line.end(), largest.begin(), largest.end());
        ArriveAtBaud(port, line, 15, 9600);
        EXPECT_EQ(Poll(port).count, 1);
        EXPECT_LE(port.Now(), 200u + kLateBoundMs);
    }
    {
        // A report every 19 ms, with a run of noise bytes between them every 4 ms.
        FakePort port;
        for (uint32_t t = 0; t < 5000; t += 4) port.Arrive(t, {0x13});
        for (uint32_t t = 3; t < 5000; t += 19) port.Arrive(t, ExampleReport());
        const Poll poll(port);
        EXPECT_EQ(poll.count, 10);
        EXPECT_LE(port.Now(), 200u);
    }
    {
        // A report every 25 ms straddling each call's deadline.
        FakePort port;
        for (int k = 0; k < 40; ++k) ArriveAtBaud(port, ExampleReport(), 15.0 + 25.0 * k, 38400);
        const Poll poll(port);
        EXPECT_LE(poll.count, 10);
        EXPECT_LE(port.Now(), 200u + kLateBoundMs);
    }
}

TEST(ReadReports, MissingArraysDecodeNothing) {
    FakePort port = WithReports(1);
    std::array<int16_t, 10> values{};
    EXPECT_EQ(CReader().ReadReports(&port, nullptr, values.data(), values.data(), values.data()),
              0);
    EXPECT_EQ(port.QueuedBytes(), 42u);
}

// ---- Resynchronising: nothing read is dropped before it was examined as a possible start ----

using PollFn = std::function<std::vector<int32_t>(FakePort&)>;

std::vector<int32_t> RealPoll(FakePort& port) {
    return talvex::testing::PolledCounts(&port);
}

// The report stream as first described, byte by byte: a rejected frame leaves the machine in
// RX_DONE dropping every byte until the deadline, and the deadline ends the call whatever is
// under way. The reference that nothing it delivers may be lost against.
int32_t LiteralReceive(FakePort& port, uint8_t* out, uint32_t timeout) {
    ReceiveState rx{};
    const uint32_t start = port.Now();
    while (port.Now() - start < timeout) {
        uint8_t byte = 0;
        if (port.ReadQueued(&byte, 1) != 1) {
            port.WaitReadable(timeout - (port.Now() - start));  // its spin, on the virtual clock
            continue;
        }
        CReader::FeedByte(&rx, byte);
        const bool report =
            rx.frame[7] == kReport || (rx.frame[7] == 0x1F && rx.frame[8] == kReport);
        if (rx.state == RX_DONE && report &&
            CReader::GetFrameCrc(rx.frame, rx.total) ==
                CReader::frameCrc16(rx.frame + 2, rx.total - 4)) {
            std::copy(rx.frame, rx.frame + rx.total, out);
            return rx.total;
        }
    }
    return 0;
}

std::vector<int32_t> LiteralPoll(FakePort& port) {
    std::vector<int32_t> counts;
    std::array<uint8_t, 1024> frame{};
    for (int i = 0; i < 10 && LiteralReceive(port, frame.data(), 20) > 0; ++i) {
        counts.push_back(talvex::ReadLe32(frame.data() + 20));
    }
    return counts;
}

// The inventoryCounts polls deliver until untilMs, a poll every 50 ms after the last ended.
std::vector<int32_t> CountsUntil(FakePort& port, uint32_t untilMs, const PollFn& poll) {
    std::vector<int32_t> counts;
    while (port.Now() < untilMs) {
        for (int32_t n : poll(port)) counts.push_back(n);
        port.SleepMs(50);
    }
    return counts;
}

struct Damage {
    const char* name;
    Bytes (*damage)(Bytes report);
};

const Damage kDamages[] = {
    {"FiveBytesLost",
     [](Bytes r) {
         r.erase(r.begin() + 20, r.begin() + 25);
         return r;
     }},
    {"CrcMissing",
     [](Bytes r) {
         r.resize(r.size() - 2);
         return r;
     }},
    {"LengthByteHitByNoise",
     [](Bytes r) {
         r[2] = 0xFC;
         return r;
     }},
    {"OnlyItsStart", [](Bytes) { return Hex("7E 55"); }},
    {"BadCrc", [](Bytes r) { return BadCrc(r); }},
};

// Reports in trios with the middle one damaged, at 30 a second and all queued at once: every good
// report is delivered, in order, once.
TEST(ReadReports, DamagedReportCostsNoGoodOne) {
    for (const Damage& d : kDamages) {
        FakePort paced;
        FakePort batch;
        std::vector<int32_t> good;
        Bytes all;
        for (uint32_t slot = 0; slot < 30; ++slot) {
            const Bytes report = NumberedReport(slot + 1);
            const Bytes sent = slot % 3 == 1 ? d.damage(report) : report;
            if (slot % 3 != 1) good.push_back(static_cast<int32_t>(slot + 1));
            ArriveAtBaud(paced, sent, 5.0 + 1000.0 / 30 * slot, 38400);
            all.insert(all.end(), sent.begin(), sent.end());
        }
        batch.Arrive(0, all);
        EXPECT_EQ(CountsUntil(paced, 1200, RealPoll), good) << d.name << ", paced";
        EXPECT_EQ(CountsUntil(batch, 1200, RealPoll), good) << d.name << ", batch";
    }
}

// A frame still arriving at the deadline that turns out damaged: the good reports right behind
// it, which the byte-by-byte algorithm delivers, are all delivered too, within the time bound.
TEST(ReadReports, DamagedFrameAtTheDeadlineCostsNoReportTheLiteralAlgorithmDelivers) {
    const Bytes reports = Join({NumberedReport(1), NumberedReport(2), NumberedReport(3)});
    const Bytes example = ExampleReport();
    Bytes badLength = example;
    badLength[2] = 0x60;
    const struct {
        const char* name;
        Bytes line;  // at 38400 baud from startMs
        double startMs;
    } cases[] = {
        {"StrayStartAt18Ms", Join({Hex("7E 55"), reports}), 18.2},
        {"ReportCutTo20Bytes", Join({Bytes(example.begin(), example.begin() + 20), reports}), 16},
        {"LengthByte0x60", Join({badLength, reports}), 12},
        {"StrayStartByteAt19Ms", Join({Hex("7E"), reports}), 19.5},
    };
    for (const auto& c : cases) {
        FakePort literal;
        FakePort port;
        ArriveAtBaud(literal, c.line, c.startMs, 38400);
        ArriveAtBaud(port, c.line, c.startMs, 38400);
        const std::vector<int32_t> expected = CountsUntil(literal, 400, LiteralPoll);
        EXPECT_FALSE(expected.empty()) << c.name;
        std::vector<int32_t> delivered = RealPoll(port);  // the poll of the deadline
        EXPECT_LE(port.Now(), 20u + kLateBoundMs) << c.name;
        port.SleepMs(50);
        for (int32_t n : CountsUntil(port, 400, RealPoll)) delivered.push_back(n);
        for (int32_t n : expected) {
            EXPECT_NE(std::find(delivered.begin(), delivered.end(), n), delivered.end())
                << c.name << ": report " << n;
        }
        EXPECT_EQ(delivered, (std::vector<int32_t>{1, 2, 3})) << c.name;
    }
}

}  // namespace
