// The frame codec: request builder, field readers, the frame scanner and the receive state
// machine, including lengths the 8-bit totals cannot hold; the receiver's checks and the fault
// each names.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "FakePort.h"
#include "FrameChecks.h"
#include "Reader.h"
#include "TestFrames.h"

using talvex::testing::Answer;
using talvex::testing::ExampleReport;
using talvex::testing::FakePort;
using talvex::testing::Hex;
using talvex::testing::Join;
using talvex::testing::Sealed;
using Bytes = FakePort::Bytes;

namespace {

const Bytes kStartTest = Hex("7E 55 09 00 00 01 00 05 00 01 00 0C");
const Bytes kGetAlarm = Hex("7E 55 08 00 00 01 00 07 00 2F 03");  // 11 bytes, no parameters

// The codec takes lengths as int32_t; the cast keeps signed and unsigned sizes from mixing in
// calls and comparisons.
int32_t Size(const Bytes& b) {
    return static_cast<int32_t>(b.size());
}

// FindFrame's offset, or -1 when it finds nothing.
int32_t Find(const Bytes& span) {
    // The start value -99 is no valid offset and differs from -1, so a scanner that reports
    // success without setting the offset is noticed.
    int32_t offset = -99;
    return CReader::FindFrame(span.data(), Size(span), &offset) ? offset : -1;
}

TEST(RequestBuilder, WritesTheAddressLowByteFirstAndTheLengthByte) {
    std::array<uint8_t, 1024> buffer{};
    const uint8_t params[] = {0x01};
    const int32_t n = CReader::BuildRequest(buffer.data(), 0x0102, 0x05, 0x00, params, 1);
    ASSERT_EQ(n, 12);
    EXPECT_EQ(buffer[5], 0x02);
    EXPECT_EQ(buffer[6], 0x01);
    // The length byte leaves out three bytes: 12 - 3 = 9. Sealed fills in the same byte and the
    // CRC, so the last check compares the builder with a frame made independently from zeros in
    // those places.
    EXPECT_EQ(buffer[2], n - 3);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 12),
              Sealed(Hex("7E 55 00 00 00 02 01 05 00 01")));
}

TEST(RequestBuilder, RefusesParametersItCannotHold) {
    std::array<uint8_t, 1024> buffer{};
    EXPECT_EQ(CReader::BuildRequest(buffer.data(), 1, 0x05, 0, nullptr, 1), 0);
    EXPECT_EQ(CReader::BuildRequest(buffer.data(), 1, 0x05, 0, buffer.data(), -1), 0);
    // A request without parameters takes 11 bytes, so 1014 parameters would need 1025, one more
    // than the buffer holds. The calls before it pair a null pointer with a count of 1 and pass a
    // negative count; the last has no buffer to write to.
    EXPECT_EQ(CReader::BuildRequest(buffer.data(), 1, 0x05, 0, buffer.data(), 1014), 0);
    EXPECT_EQ(CReader::BuildRequest(nullptr, 1, 0x05, 0, nullptr, 0), 0);
}

TEST(FieldReaders, ReadLowByteFirst) {
    const Bytes report = ExampleReport();
    EXPECT_EQ(CReader::GetFrameCrc(report.data(), Size(report)), 0x8424);
    // The CRC runs over everything but the two start bytes and the CRC itself: it begins at
    // position 2 and covers the size less 4 bytes.
    EXPECT_EQ(CReader::frameCrc16(report.data() + 2, Size(report) - 4), 0x8424);
    EXPECT_EQ(CReader::GetSourceAddress(report.data()), 0x0001);
    EXPECT_EQ(CReader::GetDestAddress(report.data()), 0x0000);
    // Seven bytes are enough, because the source sits at positions 3 and 4 and the destination at
    // 5 and 6. The four differing bytes reveal swapped fields as well as swapped byte order.
    const Bytes addressed = Hex("7E 55 08 34 12 02 01");
    EXPECT_EQ(CReader::GetSourceAddress(addressed.data()), 0x1234);
    EXPECT_EQ(CReader::GetDestAddress(addressed.data()), 0x0102);
}

TEST(FieldReaders, NoFrameReadsAsZero) {
    EXPECT_EQ(CReader::GetFrameCrc(nullptr, 12), 0x0000);
    EXPECT_EQ(CReader::GetSourceAddress(nullptr), 0x0000);
    EXPECT_EQ(CReader::GetDestAddress(nullptr), 0x0000);
}

struct FindCase {
    const char* name;
    Bytes span;
    int32_t offset;  // -1: nothing found
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameScanner : public ::testing::TestWithParam<FindCase> {};

TEST_P(FrameScanner, FindsTheFirstValidFrame) {
    EXPECT_EQ(Find(GetParam().span), GetParam().offset);
}

// The scanner must go on after a false start. In the noise case two stray 7E bytes stand right
// before the real one at 6. Length F0 claims 240 + 3 = 243 bytes, more than the span has, yet the
// frame at 4 is found. The corrupt frame differs from kStartTest in its last byte, so its CRC
// fails and the search reaches 12.
const FindCase kFindCases[] = {
    {"ElevenByteFrameAlone", kGetAlarm, 0},
    {"FirstTenBytesOnly", Bytes(kGetAlarm.begin(), kGetAlarm.end() - 1), -1},
    {"ShorterThanElevenBytes", Hex("7E 55 08 00 00 01 00 07 00 2F"), -1},
    {"Empty", {}, -1},
    {"NoiseThenFrame", Join({Hex("00 7E 13 55 7E 7E"), kStartTest}), 6},
    {"CandidatePointingPastTheEndThenFrame", Join({Hex("7E 55 F0 00"), kStartTest}), 4},
    {"CorruptFrameThenValidFrame", Join({Hex("7E 55 09 00 00 01 00 05 00 01 00 0D"), kStartTest}),
     12},
    {"TwoFramesFindsTheFirst", Join({kGetAlarm, kStartTest}), 0},
    {"FrameTruncatedAtTheEnd",
     Join({Hex("AA BB"), Bytes(kStartTest.begin(), kStartTest.end() - 1)}), -1},
    {"ReportInResponseForm", Join({Hex("FF"), ExampleReport()}), 1},
};

INSTANTIATE_TEST_SUITE_P(Table, FrameScanner, ::testing::ValuesIn(kFindCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FrameScanner, NonPositiveLengthFindsNothing) {
    int32_t offset = 7;
    EXPECT_FALSE(CReader::FindFrame(kGetAlarm.data(), 0, &offset));
    EXPECT_FALSE(CReader::FindFrame(kGetAlarm.data(), -11, &offset));
    EXPECT_FALSE(CReader::FindFrame(nullptr, 11, &offset));
    // The offset is written on success alone: after three refusals it still holds the 7 set above.
    EXPECT_EQ(offset, 7);
}

TEST(FrameScanner, FindsAFrameOnlyOnceItIsWhollyInTheSpan) {
    const Bytes frame = ExampleReport();
    const Bytes span = Join({Hex("01 02 03"), frame});
    // The loop stops one short of the full span, so each length lacks at least the last CRC byte.
    // The complete span is tried after it.
    for (int32_t length = 0; length < Size(span); ++length) {
        int32_t offset = 0;
        EXPECT_FALSE(CReader::FindFrame(span.data(), length, &offset)) << "length " << length;
    }
    EXPECT_EQ(Find(span), 3);
}

TEST(FrameScanner, AnyChangedByteHidesTheFrameAndTheNextOneIsFound) {
    const Bytes good = ExampleReport();
    for (size_t pos = 0; pos < good.size(); ++pos) {
        // Starting at 1 makes every xor a real change, so each position takes all 255 wrong
        // values, start bytes and length byte included.
        for (int delta = 1; delta < 256; ++delta) {
            Bytes bad = good;
            bad[pos] = static_cast<uint8_t>(bad[pos] ^ delta);
            ASSERT_EQ(Find(bad), -1) << "byte " << pos << " xor " << delta;
            // A damaged length byte may make the bad frame seem to reach into kStartTest. The
            // scanner must not skip those bytes, but find the good frame right where the bad one
            // ends.
            ASSERT_EQ(Find(Join({bad, kStartTest})), Size(bad)) << "byte " << pos;
        }
    }
}

// A frame of 256..258 bytes whose CRC is right over all its bytes: the 8-bit total cannot hold
// it, so it must never count as a frame, and nothing past the span may be read.
Bytes OversizedFrame(uint8_t lengthByte) {
    // Length byte 253 gives 254 bytes here and 256 once the two CRC bytes are added. Kept in 8
    // bits that total would wrap to 0, and 258 to 2.
    Bytes frame(lengthByte + 3u - 2u, 0x00);
    frame[0] = 0x7E;
    frame[1] = 0x55;
    frame[2] = lengthByte;
    frame.resize(frame.size() + 2);
    talvex::frame::SealCrc(frame.data(), Size(frame));
    return frame;
}

class OversizedLength : public ::testing::TestWithParam<int> {};

TEST_P(OversizedLength, IsNeverAFrame) {
    const auto lengthByte = static_cast<uint8_t>(GetParam());
    const Bytes oversized = OversizedFrame(lengthByte);
    ASSERT_EQ(Size(oversized), lengthByte + 3);
    EXPECT_EQ(Find(oversized), -1);
    EXPECT_EQ(Find(Join({oversized, kStartTest})), Size(oversized));
    // Cut off right after the header: a scanner that wraps the total to 8 bits would misread.
    const Bytes header = Join({Bytes(oversized.begin(), oversized.begin() + 11)});
    // The span holds just 11 bytes, so a scanner that trusted a wrapped total could take this for
    // a complete frame.
    EXPECT_EQ(Find(header), -1);

    CReader::FeedByte(nullptr, 0x7E);  // no record: nothing happens
    ReceiveState rx{};
    for (uint8_t b : oversized) CReader::FeedByte(&rx, b);
    EXPECT_NE(rx.state, RX_DONE);
    // The same record is used without a reset: the refused length sent the machine back to idle,
    // so kStartTest is received as if nothing had come before it.
    for (uint8_t b : kStartTest) CReader::FeedByte(&rx, b);
    EXPECT_EQ(rx.state, RX_DONE);
    EXPECT_EQ(rx.total, kStartTest.size());
}

// These are all the length bytes whose total exceeds 255; 252, the largest that fits, is covered
// by the next test.
INSTANTIATE_TEST_SUITE_P(LengthBytes, OversizedLength, ::testing::Values(253, 254, 255));

TEST(FrameScanner, LargestFrameOf255BytesIsFound) {
    Bytes body(253, 0x00);
    body[0] = 0x7E;
    body[1] = 0x55;
    const Bytes frame = Sealed(body);
    ASSERT_EQ(frame.size(), 255u);
    EXPECT_EQ(Find(Join({Hex("00"), frame})), 1);
}

// ---- Receive state machine ----

struct FeedCase {
    const char* name;
    Bytes fed;
    uint8_t state;
    uint8_t count;
    uint8_t total;
    // The start of the record's frame buffer. Some cases list more bytes than were stored, so the
    // zeros at the end show that nothing was written there.
    Bytes framePrefix;
};

void PrintTo(const FeedCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiveMachine : public ::testing::TestWithParam<FeedCase> {};

TEST_P(ReceiveMachine, EndsInTheExpectedState) {
    const FeedCase& c = GetParam();
    ReceiveState rx{};
    for (uint8_t b : c.fed) CReader::FeedByte(&rx, b);
    EXPECT_EQ(rx.state, c.state);
    EXPECT_EQ(rx.count, c.count);
    EXPECT_EQ(rx.total, c.total);
    EXPECT_EQ(Bytes(rx.frame, rx.frame + c.framePrefix.size()), c.framePrefix);
}

// The count stays 0 after a lone 7E, although that byte is already stored, and stands at 3 once
// the length byte is accepted. A refused length, 03 or FD, is not stored: position 2 remains 00.
// After 7E 55 another 7E is a length, 126 + 3 = 129, and no restart. A finished record ignores
// further bytes.
const FeedCase kFeedCases[] = {
    {"NoiseIsDropped", Hex("00 55 41 FF"), RX_IDLE, 0, 0, Hex("00 00")},
    {"Start", Hex("7E"), RX_START, 0, 0, Hex("7E")},
    {"SecondStartRestarts", Hex("7E 7E 55 09"), RX_BODY, 3, 12, Hex("7E 55 09 00")},
    {"OtherByteAfterStart", Hex("7E 41"), RX_IDLE, 0, 0, Hex("7E 00")},
    {"LengthBelowFour", Hex("7E 55 03"), RX_IDLE, 0, 0, Hex("7E 55 00")},
    {"StartByteAsLength", Hex("7E 55 7E"), RX_BODY, 3, 129, Hex("7E 55 7E")},
    {"ShortestLength", Hex("7E 55 04 01 02 03 04"), RX_DONE, 7, 7, Hex("7E 55 04 01 02 03 04")},
    {"CompleteFrame", kStartTest, RX_DONE, 12, 12, kStartTest},
    {"BytesAfterDoneChangeNothing", Join({kStartTest, Hex("7E 55 08 AA BB")}), RX_DONE, 12, 12,
     Join({kStartTest, Hex("00 00")})},
    {"LengthTooLargeGoesIdle", Hex("7E 55 FD"), RX_IDLE, 0, 0, Hex("7E 55 00")},
};

INSTANTIATE_TEST_SUITE_P(Table, ReceiveMachine, ::testing::ValuesIn(kFeedCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReceiveMachine, ReachesDoneWithTheLastByteOfAFrameAtEverySplit) {
    const Bytes frame = ExampleReport();
    ReceiveState rx{};
    for (size_t i = 0; i < frame.size(); ++i) {
        // One state per header byte: idle before 7E, start before 55, sync before the length, body
        // from there on. Done must not appear before the last byte has been fed.
        EXPECT_EQ(rx.state, i == 0 ? RX_IDLE : (i == 1 ? RX_START : (i == 2 ? RX_SYNC : RX_BODY)))
            << "before byte " << i;
        CReader::FeedByte(&rx, frame[i]);
    }
    EXPECT_EQ(rx.state, RX_DONE);
    EXPECT_EQ(Bytes(rx.frame, rx.frame + rx.total), frame);
}

TEST(ReceiveMachine, TakesA255ByteFrameWithinItsRecord) {
    // Filling the body with start bytes shows that a 7E inside a frame does not restart reception.
    Bytes body(253, 0x7E);
    body[1] = 0x55;
    const Bytes frame = Sealed(body);
    ReceiveState rx{};
    for (uint8_t b : frame) CReader::FeedByte(&rx, b);
    EXPECT_EQ(rx.state, RX_DONE);
    EXPECT_EQ(rx.count, 255);
    // Index 255 lies just behind the largest frame. It must stay zero, and the count is at the top
    // of its 8-bit range.
    EXPECT_EQ(rx.frame[255], 0x00);
}

// The machine does not recover from a state it does not know: it stores and counts nothing, so a
// record must begin zeroed.
TEST(ReceiveMachine, UnknownStateValueStaysAsItIs) {
    ReceiveState rx{};
    rx.state = 0x42;
    for (uint8_t b : kStartTest) CReader::FeedByte(&rx, b);
    EXPECT_EQ(rx.state, 0x42);
    EXPECT_EQ(rx.count, 0);
    EXPECT_EQ(rx.frame[0], 0x00);
}

// ---- The receiver's checks of bytes given as one frame ----

struct JudgeCase {
    const char* name;
    Bytes bytes;
    talvex::frame::Fault fault;
};

void PrintTo(const JudgeCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeFrame : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(WholeFrame, NamesTheFirstFaultAReportReceiverFinds) {
    const JudgeCase& c = GetParam();
    EXPECT_EQ(
        talvex::frame::JudgeWholeFrame(c.bytes.data(), Size(c.bytes), talvex::report::kReportFrame),
        c.fault);
}

// Takes its argument by value, so shared constants stay intact. Flipping one bit of the last byte
// spoils the CRC while start, length and size remain right.
Bytes WithLastByteFlipped(Bytes bytes) {
    bytes.back() ^= 0x01;
    return bytes;
}

using enum talvex::frame::Fault;
const Bytes kReport = ExampleReport();
const Bytes kShortAlarmAnswer = Answer(0x07, Hex("01 02"));  // 15 bytes, another code

// Several entries have two faults and pin down which is named first. The 03 frame is exactly 6
// bytes long, so it fails on range and not on size. The alarm answer is short as well as of
// another code and gives OtherCode; a short report with a bad CRC gives CrcMismatch. TooShort is
// left for a frame that is otherwise right. Seven bytes end before position 7, where a request has
// its code.
const JudgeCase kJudgeCases[] = {
    {"Report", kReport, None},
    {"RequestFormReport", Sealed(Join({Hex("7E 55 00 00 00 01 00 05 00"), Bytes(31, 0x11)})), None},
    {"NoStartByte", Join({Hex("00"), kReport}), NoStart},
    {"SecondStartByteMissing", Hex("7E 41 27"), NoStart},
    {"RestartRefusesTheFirstStart", Join({Hex("7E"), kReport}), NoStart},
    {"LengthBelowFour", Hex("7E 55 03 00 00 00"), LengthOutOfRange},
    {"LengthAbove252", Hex("7E 55 FD"), LengthOutOfRange},
    {"OnlyAStart", Hex("7E"), WrongSize},
    {"OneByteMissing", Bytes(kReport.begin(), kReport.end() - 1), WrongSize},
    {"OneByteTooMany", Join({kReport, Hex("00")}), WrongSize},
    {"ShortFrameOfAnotherCode", kShortAlarmAnswer, OtherCode},
    {"SevenByteFrameReadsItsCodeAsZero", Sealed(Hex("7E 55 00 00 00")), OtherCode},
    {"CrcMismatch", WithLastByteFlipped(kReport), CrcMismatch},
    {"ShortFrameWithABadCrc", WithLastByteFlipped(kStartTest), CrcMismatch},
    {"ShortReport", kStartTest, TooShort},
};

INSTANTIATE_TEST_SUITE_P(Table, WholeFrame, ::testing::ValuesIn(kJudgeCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
