// Card commands through the fake port: listing cards, block and value access, and answers whose
// counts claim more than the frame or the caller's room holds.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "AnswerFrame.h"
#include "FakePort.h"
#include "Reader.h"
#include "TestFrames.h"

using talvex::testing::FakePort;
using talvex::testing::Hex;
using talvex::testing::kCardId;
using talvex::testing::kKey;
using talvex::testing::kKeyType;
using talvex::testing::replies::Answer;
using talvex::testing::replies::AnswerEachRequest;
using talvex::testing::replies::Join;
using Bytes = FakePort::Bytes;

namespace {

// Fill value for output buffers, so that a byte the reader wrote can be told from one it left
// alone. The card data in these tests never contains 0xCC; a row that did could pass for
// untouched.
constexpr uint8_t kUntouched = 0xCC;
const Bytes kTail = Hex("00 00");  // status byte and the byte after it

// The fill is needed because a std::array of bytes declared without an initializer holds
// indeterminate values.
template <size_t N>
std::array<uint8_t, N> Filled() {
    std::array<uint8_t, N> bytes;
    bytes.fill(kUntouched);
    return bytes;
}

template <size_t N>
bool Untouched(const std::array<uint8_t, N>& bytes) {
    for (uint8_t b : bytes) {
        if (b != kUntouched) return false;
    }
    return true;
}

// ---- ListCards ----

constexpr uint8_t kListCards = 0x16;

// A 13-byte record whose bytes 3..6 are id.
Bytes Record(const Bytes& id) {
    return Join({Hex("01 02 03"), id, Hex("0A 0B 0C 0D 0E 0F")});
}

// Data from position 10: the count, then the records, then the status tail.
Bytes CardList(uint8_t count, std::initializer_list<Bytes> records) {
    return Join({{count}, Join(records), kTail});
}

// The return value is the length of the whole answer: 10 bytes ahead of the data, 1 count byte, 2
// * 13 record bytes, the 2 tail bytes and a 2-byte CRC make 41. The buffer has room for three
// identifiers, so the last four bytes show that nothing is written past the second.
TEST(ListCards, DeliversBytes3To6OfEachRecord) {
    FakePort port;
    AnswerEachRequest(
        port,
        Answer(kListCards, CardList(2, {Record(Hex("A1 A2 A3 A4")), Record(Hex("B1 B2 B3 B4"))})));
    uint8_t count = 0;
    auto ids = Filled<12>();
    EXPECT_EQ(CReader().ListCards(&port, 1, &count, ids.data(), ids.size()), 41);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Bytes(ids.begin(), ids.end()), Hex("A1 A2 A3 A4 B1 B2 B3 B4 CC CC CC CC"));
}

// An empty list is still a success: 10 + 1 + 2 + 2 = 15 is returned and count is overwritten with
// 0, which tells it apart from the refused answers below, where count keeps 0xAA.
TEST(ListCards, CountZeroDeliversNoIdentifier) {
    FakePort port;
    AnswerEachRequest(port, Answer(kListCards, CardList(0, {})));
    uint8_t count = 0xAA;
    auto ids = Filled<8>();
    EXPECT_EQ(CReader().ListCards(&port, 1, &count, ids.data(), ids.size()), 15);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Untouched(ids));
}

// Each row breaks one limit only. Three identifiers fit 12 bytes of room and 255 need 1020 of
// 1024, so in those rows it is the frame that is too short; in the last row the frame is complete
// but two identifiers need 8 bytes and the room is 7.
TEST(ListCards, CountBeyondTheFrameOrTheRoomLeavesOutputsUntouched) {
    const struct {
        const char* name;
        Bytes data;
        int32_t room;
    } cases[] = {
        {"ThreeClaimedTwoHeld",
         CardList(3, {Record(Hex("A1 A2 A3 A4")), Record(Hex("B1 B2 B3 B4"))}), 12},
        {"MostRecordsWithoutTail", Join({{255}, Record(Hex("A1 A2 A3 A4"))}), 1024},
        {"TwoHeldRoomForOne", CardList(2, {Record(Hex("A1 A2 A3 A4")), Record(Hex("B1 B2 B3 B4"))}),
         7},
    };
    for (const auto& c : cases) {
        FakePort port;
        AnswerEachRequest(port, Answer(kListCards, c.data));
        uint8_t count = 0xAA;
        // The array is always 1024 bytes while the call is told only c.room, so a write past the
        // stated room stays inside the array and is caught by the check over all of it.
        std::array<uint8_t, 1024> ids;
        ids.fill(kUntouched);
        EXPECT_EQ(CReader().ListCards(&port, 1, &count, ids.data(), c.room), 0) << c.name;
        EXPECT_EQ(count, 0xAA) << c.name;
        EXPECT_TRUE(Untouched(ids)) << c.name;
    }
}

// ---- CardReadBlocks ----

constexpr uint8_t kReadBlocks = 0x70;
const Bytes kBlockA = Hex("A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF");
const Bytes kBlockB = Hex("B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF");

// count is both input and output: 2 goes out in the request at position 30, and the 1 from the
// answer comes back. The result is 10 + 1 + 16 + 2 + 2 = 31, and the second block's half of the
// buffer keeps its fill.
TEST(CardReadBlocks, SmallerCountInTheAnswerFillsOnlyItsBlocks) {
    FakePort port;
    AnswerEachRequest(port, Answer(kReadBlocks, Join({{1}, kBlockA, kTail})));
    uint8_t count = 2;
    auto data = Filled<32>();
    EXPECT_EQ(CReader().CardReadBlocks(&port, 1, 4, &count, data.data(), data.size(), kCardId,
                                       kKeyType, kKey),
              31);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 16), kBlockA);
    EXPECT_EQ(Bytes(data.begin() + 16, data.end()), Bytes(16, kUntouched));
    EXPECT_EQ(port.Writes()[0].bytes[30], 2);  // the count as passed in
}

// Two blocks need 32 bytes, so a room of 31 misses by one, while 64 leaves the frame as the only
// limit. With no data at all, position 10 already belongs to the CRC and must not be taken for a
// count.
TEST(CardReadBlocks, CountBeyondTheFrameOrTheRoomLeavesOutputsUntouched) {
    const struct {
        const char* name;
        Bytes data;
        int32_t room;
    } cases[] = {
        {"TwoClaimedOneHeld", Join({{2}, kBlockA, kTail}), 64},
        {"TwoHeldRoomForOne", Join({{2}, kBlockA, kBlockB, kTail}), 31},
        {"NoCountByte", {}, 64},
    };
    for (const auto& c : cases) {
        FakePort port;
        AnswerEachRequest(port, Answer(kReadBlocks, c.data));
        uint8_t count = 2;
        auto data = Filled<64>();
        EXPECT_EQ(CReader().CardReadBlocks(&port, 1, 4, &count, data.data(), c.room, kCardId,
                                           kKeyType, kKey),
                  0)
            << c.name;
        EXPECT_EQ(count, 2) << c.name;
        EXPECT_TRUE(Untouched(data)) << c.name;
    }
}

// ---- CardWriteBlocks ----

constexpr uint8_t kWriteBlocks = 0x71;

// Runs one write against a fresh port that gives the same answer to each request. The data covers
// 14 blocks, the largest count the command accepts, so a caller may pass any count up to that
// without the buffer being overread.
int32_t WriteBlocksWith(const Bytes& answerData, uint8_t* count) {
    FakePort port;
    AnswerEachRequest(port, Answer(kWriteBlocks, answerData));
    const Bytes data(16 * 14, 0x00);
    return CReader().CardWriteBlocks(&port, 1, 4, count, data.data(), kCardId, kKeyType, kKey);
}

// A nonzero status (5) makes the result 0, yet count already holds the 1 from the answer. Callers
// therefore cannot take a changed count as a sign of success.
TEST(CardWriteBlocks, CountIsWrittenBeforeTheStatusTest) {
    uint8_t count = 3;
    EXPECT_EQ(WriteBlocksWith(Hex("01 05 00"), &count), 0);
    EXPECT_EQ(count, 1);
    count = 3;
    EXPECT_EQ(WriteBlocksWith(Hex("02 00 00"), &count), 15);
    EXPECT_EQ(count, 2);
}

// The status at 11 may be the last byte before the CRC (14 bytes); at the CRC it is missing.
TEST(CardWriteBlocks, StatusLastBeforeTheCrcCountsAndAnAnswerWithoutOneLeavesTheCount) {
    uint8_t count = 3;
    EXPECT_EQ(WriteBlocksWith(Hex("02 00"), &count), 14);
    EXPECT_EQ(count, 2);
    count = 3;
    EXPECT_EQ(WriteBlocksWith(Hex("02"), &count), 0);  // position 11 is the CRC's low byte
    EXPECT_EQ(count, 3);
}

// A request is 33 bytes plus 16 per block, and its byte 2 holds the total less 3. For 14 blocks
// that is 257 - 3 = 254; 15 blocks would need 270, which does not fit in one byte. The data holds
// 15 blocks so that even the refused call is given a buffer matching its count.
TEST(CardWriteBlocks, CountAbove14SendsNothing) {
    FakePort port;
    const Bytes data(16 * 15, 0x00);
    uint8_t count = 15;
    EXPECT_EQ(CReader().CardWriteBlocks(&port, 1, 4, &count, data.data(), kCardId, kKeyType, kKey),
              0);
    EXPECT_TRUE(port.Writes().empty());
    EXPECT_EQ(count, 15);
    count = 14;
    CReader().CardWriteBlocks(&port, 1, 4, &count, data.data(), kCardId, kKeyType, kKey);
    ASSERT_EQ(port.Writes().size(), 1u);
    EXPECT_EQ(port.Writes()[0].bytes.size(), 33u + 16 * 14);
    EXPECT_EQ(port.Writes()[0].bytes[2], 254);
}

// ---- CardReadValue ----

constexpr uint8_t kReadValue = 0x72;

// One answer and what the call must leave behind. The data is a little-endian 32-bit value at 10
// to 13, the separate byte at 14 and the status at 15.
struct ValueCase {
    const char* name;
    Bytes data;  // from position 10
    int32_t result;
    int32_t value;
    uint8_t valueByte;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ValueCase; failure messages then show the row's name.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class CardReadValueAnswers : public ::testing::TestWithParam<ValueCase> {};

// The outputs start at 12345 and 0xAA, values that no complete answer in the table carries, so a
// row expecting them back proves that nothing was written.
TEST_P(CardReadValueAnswers, DeliverValueAndByte) {
    const ValueCase& c = GetParam();
    FakePort port;
    AnswerEachRequest(port, Answer(kReadValue, c.data));
    int32_t value = 12345;
    uint8_t valueByte = 0xAA;
    EXPECT_EQ(CReader().CardReadValue(&port, 1, 4, &valueByte, &value, kCardId, kKeyType, kKey),
              c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(valueByte, c.valueByte);
}

// E8 03 00 00 reads as 0x000003E8 = 1000, and four FF bytes as -1 because the value is signed.
// Seven data bytes give a result of 10 + 7 + 2 = 19, six give 18. With five, position 15 falls on
// the CRC, so there is no status and neither output is written.
const ValueCase kValueCases[] = {
    {"Thousand", Hex("E8 03 00 00 07 00 00"), 19, 1000, 7},
    {"MinusOne", Hex("FF FF FF FF 02 00 00"), 19, -1, 2},
    {"FailedStatusStillDelivers", Hex("E8 03 00 00 07 01 00"), 0, 1000, 7},
    {"StatusLastBeforeTheCrc", Hex("E8 03 00 00 07 00"), 18, 1000, 7},
    {"TooShortForItsStatus", Hex("E8 03 00 00 07"), 0, 12345, 0xAA},
};

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Card, CardReadValueAnswers, ::testing::ValuesIn(kValueCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- CardWriteValue and CardValueCmd ----

TEST(CardStatusCommands, StatusAtPosition10DecidesAndTheFirstAnswerEndsTheCommand) {
    const struct {
        const char* name;
        uint8_t code;
        std::function<int32_t(PortHandle)> call;
    } commands[] = {
        {"CardWriteValue", 0x73,
         [](PortHandle p) { return CReader().CardWriteValue(p, 1, 8, 5, 1000, kCardId, 0, kKey); }},
        {"CardValueCmd", 0x74,
         [](PortHandle p) {
             return CReader().CardValueCmd(p, 1, 1, 8, 9, 1000, kCardId, 0, kKey);
         }},
    };
    for (const auto& c : commands) {
        // Builds a new port for each run, so that no answer or clock state carries over between
        // the checks.
        const auto run = [&](const Bytes& block) {
            FakePort port;
            AnswerEachRequest(port, block);
            return c.call(&port);
        };
        EXPECT_EQ(run(Answer(c.code, kTail)), 14) << c.name;
        EXPECT_EQ(run(Answer(c.code, Hex("01 00"))), 0) << c.name;
        // A failed answer with another command's code comes first and is passed over; the matching
        // one behind it gives 14.
        EXPECT_EQ(run(Join({Answer(0x16, Hex("01 00")), Answer(c.code, kTail)})), 14) << c.name;
        // Here both answers carry the right code, and the failed first one settles the result
        // although a good one follows.
        EXPECT_EQ(run(Join({Answer(c.code, Hex("01 00")), Answer(c.code, kTail)})), 0) << c.name;
    }
}

// No answer is set up, so the call can end only by giving up. The time is read from the port's own
// clock, and the exact comparison fails if the window grows or shrinks.
TEST(CardReadWindows, WithoutAnAnswerLast250Ms) {
    FakePort port;
    uint8_t count = 1;
    std::array<uint8_t, 16> data{};
    EXPECT_EQ(CReader().CardReadBlocks(&port, 1, 4, &count, data.data(), data.size(), kCardId,
                                       kKeyType, kKey),
              0);
    EXPECT_EQ(port.Now(), 250u);
}

}  // namespace
