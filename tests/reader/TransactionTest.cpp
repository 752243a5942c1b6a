// The command transaction through the control commands: timings on the fake clock, which frames
// of a block are passed over, and what each command sends and delivers.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "FakePort.h"
#include "Reader.h"
#include "TestFrames.h"

using talvex::testing::Answer;
using talvex::testing::ExampleReport;
using talvex::testing::ExampleReportRequestForm;
using talvex::testing::FakePort;
using talvex::testing::Hex;
using talvex::testing::Join;
using Bytes = FakePort::Bytes;

namespace {

constexpr uint8_t kRunTest = 0x05;
constexpr uint8_t kAntenna = 0xF2;

// A port whose reader answers every request with block, delayMs after the write.
struct AnsweringPort {
    FakePort port;
    // The handler copies the block, as the argument is often a temporary that is gone before the
    // first write.
    AnsweringPort(const Bytes& block, uint32_t delayMs = 10) {
        port.OnWrite([block, delayMs](FakePort& p, const Bytes&) {
            // An empty block stands for a reader that stays silent.
            if (!block.empty()) p.ArriveIn(delayMs, block);
        });
    }
};

struct BlockCase {
    const char* name;
    Bytes block;
    // Length of the accepted frame, or 0 when none was accepted. An answer built with a status is
    // 14 bytes long plus its data.
    int32_t result;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class RunTestBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(RunTestBlocks, AcceptsTheRightAnswer) {
    AnsweringPort reader(GetParam().block);
    EXPECT_EQ(CReader().RunTest(&reader.port, 1, 1), GetParam().result);
}

// Flips one bit in the last byte, which belongs to the CRC, so the rest of the frame stays valid.
// Works on a copy; the frame must not be empty.
Bytes BadCrc(Bytes frame) {
    frame.back() ^= 0x40;
    return frame;
}

// Where two frames arrive, their lengths differ, so the result tells which was taken:
// BadCrcThenGood would give 17 for the damaged one, and OtherCodeFirst 16 for the wrong one.
const BlockCase kRunTestBlocks[] = {
    {"PromptAnswer", Answer(kRunTest, {}, 0), 14},
    {"BadCrcThenGood",
     Join({BadCrc(Answer(kRunTest, Hex("00 00 00"), 0)), Answer(kRunTest, {}, 0)}), 14},
    {"OtherCodeFirst", Join({Answer(0xF0, Hex("AA BB"), 0), Answer(kRunTest, Hex("01"), 0)}), 15},
    {"FromReaderAddress2", Answer(kRunTest, {}, 0, 2), 14},
    {"ReportInResponseForm", ExampleReport(), 42},
    {"ReportInRequestFormIsNoAnswer", ExampleReportRequestForm(), 0},
    {"StatusIsNotExamined", Answer(kRunTest, {}, 0x01), 14},
    {"NoiseAroundTheAnswer", Join({Hex("00 7E 55 FF 13"), Answer(kRunTest, {}, 0), Hex("7E")}), 14},
    {"OnlyOtherCodes", Join({Answer(0xF0, {}, 0), Answer(0x06, {}, 0)}), 0},
    {"OnlyBadCrc", BadCrc(Answer(kRunTest, {}, 0)), 0},
    {"NoAnswer", {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, RunTestBlocks, ::testing::ValuesIn(kRunTestBlocks),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Transaction, DiscardsThenWritesAndTakesAboutTwoCyclesForAPromptAnswer) {
    AnsweringPort reader(Answer(kRunTest, {}, 0));
    // These bytes carry RunTest's own code at position 7, so they must be dropped before the
    // write, or they would stand in the input ahead of the real answer.
    reader.port.Arrive(0, Hex("7E 55 09 00 00 01 00 05 00 01 00 0C"));  // stale bytes
    EXPECT_EQ(CReader().RunTest(&reader.port, 1, 1), 14);
    ASSERT_EQ(reader.port.Discards().size(), 1u);
    ASSERT_EQ(reader.port.Writes().size(), 1u);
    EXPECT_EQ(reader.port.Discards()[0], 0u);
    EXPECT_EQ(reader.port.Writes()[0].at, 0u);
    // Two cycles of 50 ms: the answer arrives at 10 ms, inside the first, and a quiet second one
    // ends the reading.
    EXPECT_EQ(reader.port.Now(), 100u);
}

// A command during a test: the reports queued before it and those its read window takes besides
// its answer reach the next ReadReports, in the order they came, and the command's result and
// timing are as without them. RunTest discards what came before it (a test begins or ends).
TEST(Transaction, ReportsBesideTheAnswerStayForTheNextPoll) {
    using talvex::testing::NumberedReport;
    struct Arrival {
        uint32_t afterWriteMs;
        Bytes bytes;
    };
    const struct {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
        int32_t (*call)(PortHandle);
        std::vector<Arrival> line;
        int32_t result;
        // Reading ends with the first quiet cycle once bytes have come. In the first case bytes
        // fall in the cycles up to 50, 100 and 150 ms, so the one up to 200 is the quiet one; a
        // single report at 20 ms ends at 100.
        uint32_t endsAt;
        // The numbers the next poll must deliver. For RunTest, 1 and 2 are the reports that came
        // after the write; had the queued pair been kept, the list would be 1, 2, 1, 2.
        std::vector<int32_t> polled;
    } cases[] = {
        {"SettingDuringATest",
         [](PortHandle p) { return CReader().SetAlarm(p, 1, 0, 45, 80); },
         {{5, NumberedReport(3)},
          {10, Answer(0x06, {}, 0)},
          {30, NumberedReport(4)},
          {60, NumberedReport(5)},
          {110, NumberedReport(6)}},
         14,
         200,
         {1, 2, 3, 4, 5, 6}},
        {"FailedCommand",
         [](PortHandle p) {
             // Outputs have to be supplied, since GetAlarm returns 0 at once for a null one and
             // the case would never reach the port.
             uint8_t channel = 0;
             int32_t b20 = 0, pa = 0;
             return CReader().GetAlarm(p, 1, &channel, &b20, &pa);
         },
         {{20, NumberedReport(3)}},
         0,
         100,
         {1, 2, 3}},
        {"RunTestStartsAfresh",
         [](PortHandle p) { return CReader().RunTest(p, 1, 1); },
         {{10, Answer(kRunTest, {}, 0)}, {20, NumberedReport(1)}, {30, NumberedReport(2)}},
         14,
         100,
         {1, 2}},
    };
    for (const auto& c : cases) {
        FakePort port;
        port.Arrive(0, Join({NumberedReport(1), NumberedReport(2)}));  // before the command
        port.OnWrite([&c](FakePort& p, const Bytes&) {
            for (const Arrival& a : c.line) p.ArriveIn(a.afterWriteMs, a.bytes);
        });
        EXPECT_EQ(c.call(&port), c.result) << c.name;
        // Read before the poll below, which goes on using the same port and its clock.
        EXPECT_EQ(port.Now(), c.endsAt) << c.name;
        ASSERT_EQ(port.Writes().size(), 1u) << c.name;
        EXPECT_EQ(talvex::testing::PolledCounts(&port), c.polled) << c.name;
    }
}

// With no bytes at all the command waits through five cycles of 50 ms before it gives up.
TEST(Transaction, NoAnswerFailsAfterFiveCycles) {
    FakePort port;
    EXPECT_EQ(CReader().ControlRf(&port, 1, 2), 0);
    EXPECT_EQ(port.Now(), 250u);
}

// An answer at 120 ms falls in the third cycle, from 100 to 150, and the quiet fourth ends the
// command at 200.
TEST(Transaction, LaterAnswerAddsCycles) {
    AnsweringPort reader(Answer(0xF0, {}, 0), 120);
    EXPECT_EQ(CReader().ControlRf(&reader.port, 1, 2), 14);
    EXPECT_EQ(reader.port.Now(), 200u);
}

TEST(Transaction, AnswerSplitAcrossCyclesIsJoined) {
    const Bytes answer = Answer(kRunTest, {}, 0);
    FakePort port;
    port.OnWrite([&](FakePort& p, const Bytes&) {
        // Five bytes end before the code at position 7, so the first cycle yields nothing that
        // could be matched and the bytes must be kept. The rest comes in the second cycle and the
        // third is quiet: 150 ms.
        p.ArriveIn(40, Bytes(answer.begin(), answer.begin() + 5));
        p.ArriveIn(90, Bytes(answer.begin() + 5, answer.end()));
    });
    EXPECT_EQ(CReader().RunTest(&port, 1, 0), 14);
    EXPECT_EQ(port.Now(), 150u);
}

TEST(Transaction, FailedWriteOrReadOrNoPortIsZero) {
    CReader reader;
    FakePort failingWrite;
    failingWrite.FailWrites(true);
    EXPECT_EQ(reader.RunTest(&failingWrite, 1, 1), 0);
    // No sleep means that a failed write returns at once and does not wait for an answer.
    EXPECT_TRUE(failingWrite.Sleeps().empty());

    AnsweringPort failingRead(Answer(kRunTest, {}, 0));
    // The answer is on its way, yet the failed first read ends the command with 0.
    failingRead.port.FailReadNumber(1);
    EXPECT_EQ(reader.RunTest(&failingRead.port, 1, 1), 0);

    // Null and the invalid handle both count as no port.
    EXPECT_EQ(reader.RunTest(nullptr, 1, 1), 0);
    EXPECT_EQ(reader.RunTest(InvalidPortHandle(), 1, 1), 0);
}

TEST(SerialLink, SendRequestAndClosePortLeaveNoPortAlone) {
    CReader reader;
    FakePort port;
    const Bytes request = Hex("7E 55 08 00 00 01 00 07 00 2F 03");
    // Only one argument is bad in each call: the data, the length, then the port twice.
    EXPECT_FALSE(reader.SendRequest(&port, nullptr, 11));
    EXPECT_FALSE(reader.SendRequest(&port, request.data(), -1));
    EXPECT_FALSE(reader.SendRequest(nullptr, request.data(), 11));
    EXPECT_FALSE(reader.SendRequest(InvalidPortHandle(), request.data(), 11));
    EXPECT_TRUE(port.Writes().empty());
    // The arguments are checked before anything touches the port, so input that is already waiting
    // survives a refused request.
    EXPECT_TRUE(port.Discards().empty());

    // Closing no port must do nothing, and must not stop a real port from being closed afterwards.
    reader.ClosePort(nullptr);
    reader.ClosePort(InvalidPortHandle());
    reader.ClosePort(&port);
    EXPECT_TRUE(port.Closed());
}

// A failed status does not end this command as it does ReadBlocks: reading goes on to the next
// frame. The good answer carries one data byte, so 15 shows that it was the second that was taken.
TEST(SelectAntenna, PassesOverAFailedStatus) {
    CReader r;
    AnsweringPort onlyFailed(Answer(kAntenna, {}, 0x01));
    EXPECT_EQ(r.SelectAntenna(&onlyFailed.port, 1, 8, 0), 0);

    AnsweringPort failedThenGood(
        Join({Answer(kAntenna, {}, 0x01), Answer(kAntenna, Hex("00"), 0x00)}));
    EXPECT_EQ(r.SelectAntenna(&failedThenGood.port, 1, 8, 0), 15);
}

struct AntennaCase {
    int32_t count;
    int32_t index;
    Bytes antennaBytes;
};

void PrintTo(const AntennaCase& c, std::ostream* os) {
    *os << "count " << c.count << " index " << c.index;
}

class SelectAntennaRequest : public ::testing::TestWithParam<AntennaCase> {};

TEST_P(SelectAntennaRequest, CarriesOneByteForEachAntenna) {
    const AntennaCase& c = GetParam();
    FakePort port;
    CReader().SelectAntenna(&port, 1, c.count, c.index);
    ASSERT_EQ(port.Writes().size(), 1u);
    const Bytes& sent = port.Writes()[0].bytes;
    // Nine bytes before the antenna bytes and two of CRC after them.
    ASSERT_EQ(sent.size(), 11 + c.antennaBytes.size());
    EXPECT_EQ(sent[2], sent.size() - 3);
    EXPECT_EQ(sent[8], 0x00);
    EXPECT_EQ(Bytes(sent.begin() + 9, sent.end() - 2), c.antennaBytes);
}

// The byte at the index is 01 and the others are 00; an index at or beyond the count marks none.
// Both arguments are cut to 8 bits first, so 0x101 means index 1, 0x102 means count 2 and 256
// means count 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectAntennaRequest,
    ::testing::Values(AntennaCase{0, 0, {}}, AntennaCase{4, 2, Hex("00 00 01 00")},
                      AntennaCase{4, 4, Hex("00 00 00 00")}, AntennaCase{3, 7, Hex("00 00 00")},
                      AntennaCase{2, 0x101, Hex("00 01")},  // index: low 8 bits
                      AntennaCase{0x102, 0, Hex("01 00")},  // count: low 8 bits
                      AntennaCase{256, 0, {}}));

// 247 antennas make a frame of 258 bytes with a length byte of 255, the most it can hold; 248
// would need 256.
TEST(SelectAntenna, CountBeyond247SendsNothing) {
    FakePort port;
    EXPECT_EQ(CReader().SelectAntenna(&port, 1, 248, 0), 0);
    EXPECT_TRUE(port.Writes().empty());
    CReader().SelectAntenna(&port, 1, 247, 0);
    ASSERT_EQ(port.Writes().size(), 1u);
    EXPECT_EQ(port.Writes()[0].bytes[2], 0xFF);
}

TEST(ControlRequests, CutArgumentsToTheirLowBits) {
    // All calls share one port, so the indices below follow the order of the calls here; a new
    // call belongs at the end.
    CReader r;
    FakePort port;
    const uint8_t pattern[6] = {1, 2, 3, 4, 5, 6};
    r.SetAlarm(&port, 1, 2, 80, 300);
    r.ConfigSystem(&port, 1, 1);
    r.ConfigSystem(&port, 1, 0x7FFFFFF3);
    r.SetModDepth(&port, 1, 0x101);
    // 0x12345 keeps its low 16 bits, 0x2345, and travels low byte first as 45 23.
    r.SetTiming(&port, 1, 2, 0x12345);
    r.ControlAntenna(&port, 1, 0x102, pattern);
    r.RunTest(&port, 1, 3);
    ASSERT_EQ(port.Writes().size(), 7u);
    EXPECT_EQ(port.Writes()[0].bytes[11], 0x2C);  // 300 = 0x12C
    EXPECT_EQ(port.Writes()[1].bytes[12], 0x17);
    EXPECT_EQ(port.Writes()[2].bytes[12], 0x37);  // low 4 bits of mode in the high nibble
    EXPECT_EQ(port.Writes()[3].bytes[9], 0x01);
    EXPECT_EQ(Bytes(port.Writes()[4].bytes.begin() + 9, port.Writes()[4].bytes.begin() + 12),
              Hex("02 45 23"));
    // This command puts its argument at position 8, cut from 0x102 to 02; the pattern starts right
    // after it.
    EXPECT_EQ(port.Writes()[5].bytes[8], 0x02);
    EXPECT_EQ(Bytes(port.Writes()[5].bytes.begin() + 9, port.Writes()[5].bytes.begin() + 15),
              Hex("01 02 03 04 05 06"));
    // Only the lowest bit of the argument is sent: 3 becomes 1.
    EXPECT_EQ(port.Writes()[6].bytes[9], 0x01);
    EXPECT_EQ(r.ControlAntenna(&port, 1, 1, nullptr), 0);
    // The count is still 7, so the call with a null pattern sent nothing.
    EXPECT_EQ(port.Writes().size(), 7u);
}

// 0xB4 has its top bit set: read as a signed byte it would come out as -76 instead of 180. The
// result 17 is 14 plus the three data bytes.
TEST(GetAlarm, DeliversTheThreeDataBytes) {
    AnsweringPort reader(Answer(0x07, Hex("02 50 B4"), 0));
    uint8_t channel = 9;
    int32_t b20 = -1, pa = -1;
    EXPECT_EQ(CReader().GetAlarm(&reader.port, 1, &channel, &b20, &pa), 17);
    EXPECT_EQ(channel, 2);
    EXPECT_EQ(b20, 80);
    EXPECT_EQ(pa, 180);  // widened without sign
}

TEST(GetAlarm, LeavesItsOutputsOnFailure) {
    // None of these start values matches what a frame below carries, so any write to an output
    // would show.
    uint8_t channel = 9;
    int32_t b20 = -1, pa = -1;
    FakePort silent;
    EXPECT_EQ(CReader().GetAlarm(&silent, 1, &channel, &b20, &pa), 0);
    // An answer too short to hold three data bytes before its CRC is passed over.
    AnsweringPort shortAnswer(Join({Answer(0x07, {}, 0), Answer(0x06, Hex("01 02 03"), 0)}));
    // Each frame fails for its own reason: the first has the right code but no data, the second
    // has three data bytes under another code.
    EXPECT_EQ(CReader().GetAlarm(&shortAnswer.port, 1, &channel, &b20, &pa), 0);
    EXPECT_EQ(channel, 9);
    EXPECT_EQ(b20, -1);
    EXPECT_EQ(pa, -1);
    EXPECT_EQ(CReader().GetAlarm(&silent, 1, nullptr, &b20, &pa), 0);
}

}  // namespace
