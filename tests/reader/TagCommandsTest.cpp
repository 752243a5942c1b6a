// Tag commands through the fake port, and the example requests of the tag, device and card
// commands byte for byte in one table.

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
using talvex::testing::kUid;
using talvex::testing::replies::Answer;
using talvex::testing::replies::AnswerEachRequest;
using talvex::testing::replies::Join;
using Bytes = FakePort::Bytes;

namespace {

// The UID as a caller holds it; it travels as 78 56 34 12 00 01 04 E0.
constexpr uint8_t kOtherCode = 0x07;  // answers a command other than the one sent

// ---- The example requests ----

struct RequestCase {
    // Becomes the last part of the generated test name, so it must be unique in the table and hold
    // only letters and digits.
    const char* name;
    // Returns nothing: no answer is ever queued for these calls, so only what they send matters.
    std::function<void(const CReader&, PortHandle)> call;
    // The whole frame from 7E 55 to the two CRC bytes. The third byte is the total size minus 3:
    // Inventory sends 12 bytes and carries 09.
    Bytes request;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct.
// Without it a failing case would be printed as raw object bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class ExtendedRequests : public ::testing::TestWithParam<RequestCase> {};

// The port stays silent, so each command runs out its read window on the fake clock and fails. The
// test therefore looks at the recorded write and not at a result.
TEST_P(ExtendedRequests, AreSentByteForByte) {
    const RequestCase& c = GetParam();
    FakePort port;
    CReader reader;
    c.call(reader, &port);
    // Has to be an ASSERT, since the lines below index the first write; a command that refused its
    // arguments would leave the list empty.
    ASSERT_EQ(port.Writes().size(), 1u);
    // Comparing the sizes first makes a wrong length show as two plain numbers beside the byte
    // dump of the next check.
    EXPECT_EQ(port.Writes()[0].bytes.size(), c.request.size());
    EXPECT_EQ(port.Writes()[0].bytes, c.request);
}

// Byte i holds i, so a shifted or dropped byte changes the frame. Values wrap after 255; the 236
// bytes used here run from 0x00 to 0xEB without a repeat.
Bytes Counting(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// The parentheses matter: they give 680 zero bytes, while braces would mean a list of two
// elements. These buffers live at namespace scope so that the lambdas below can use them without a
// capture.
const Bytes kBlock680(680, 0x00);
const Bytes kData59Blocks = Counting(4 * 59);
const Bytes kCardBlock = Hex("A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF");

// In the tag frames the address is at positions 5 and 6, the code at 7, the UID at 9 to 16 in
// reverse order, then the command's own bytes and the CRC. The CRC bytes are written out as
// literals, so the table checks the CRC calculation without calling it.
std::vector<RequestCase> ExampleRequests() {
    return {
        // Tag commands
        {"Inventory",
         [](const CReader& r, PortHandle p) {
             // The outputs must be real even though nothing is delivered, because a null count
             // makes Inventory return before it sends.
             uint8_t n = 0;
             uint8_t uids[208];
             r.Inventory(p, 1, &n, uids, sizeof uids);
         },
         Hex("7E 55 09 00 00 01 00 11 00 00 7D FB")},
        {"ReadBlocks",
         [](const CReader& r, PortHandle p) {
             // Two blocks of four bytes need exactly these 8 bytes of room; with less, ReadBlocks
             // would send nothing and the case would fail.
             uint8_t data[8];
             r.ReadBlocks(p, 1, 0, 2, data, sizeof data, kUid);
         },
         Hex("7E 55 12 00 00 01 00 22 00 78 56 34 12 00 01 04 E0 00 02 60 66")},
        {"WriteBlocks",
         [](const CReader& r, PortHandle p) {
             // One block of four bytes. The arguments 5 and 1 travel as 05 01 between the UID and
             // the data.
             const uint8_t data[] = {0x11, 0x22, 0x33, 0x44};
             r.WriteBlocks(p, 1, 5, 1, data, kUid);
         },
         Hex("7E 55 16 00 00 01 00 23 00 78 56 34 12 00 01 04 E0 05 01 11 22 33 44 36 1D")},
        {"WriteBlocks59",
         [](const CReader& r, PortHandle p) {
             // The largest write that fits: 19 bytes before the data, 4 * 59 = 236 data bytes and
             // 2 CRC bytes make 257, so the length byte is 254 = FE.
             r.WriteBlocks(p, 1, 0, 59, kData59Blocks.data(), kUid);
         },
         Join({Hex("7E 55 FE 00 00 01 00 23 00 78 56 34 12 00 01 04 E0 00 3B"), kData59Blocks,
               Hex("9E F1")})},
        {"TagCmd24", [](const CReader& r, PortHandle p) { r.TagCmd24(p, 1, 7, kUid); },
         Hex("7E 55 11 00 00 01 00 24 00 78 56 34 12 00 01 04 E0 07 59 9A")},
        {"TagCmd26", [](const CReader& r, PortHandle p) { r.TagCmd26(p, 1, 7, kUid); },
         Hex("7E 55 11 00 00 01 00 26 00 78 56 34 12 00 01 04 E0 07 7B 31")},
        {"TagCmd2C", [](const CReader& r, PortHandle p) { r.TagCmd2C(p, 1, 7, kUid); },
         Hex("7E 55 11 00 00 01 00 2C 00 78 56 34 12 00 01 04 E0 07 F3 26")},
        {"TagCmd25", [](const CReader& r, PortHandle p) { r.TagCmd25(p, 1, kUid); },
         Hex("7E 55 10 00 00 01 00 25 00 78 56 34 12 00 01 04 E0 F3 0B")},
        {"TagCmd27", [](const CReader& r, PortHandle p) { r.TagCmd27(p, 1, kUid); },
         Hex("7E 55 10 00 00 01 00 27 00 78 56 34 12 00 01 04 E0 BD 53")},
        // Device and extended commands
        {"ProbeF5",
         [](const CReader& r, PortHandle p) {
             uint8_t noAnswer = 0;
             r.ProbeF5(p, 1, &noAnswer);
         },
         Hex("7E 55 09 00 00 01 00 F5 00 00 BD 91")},
        {"GetF5Status",
         [](const CReader& r, PortHandle p) {
             // The request is the same twelve bytes as for ProbeF5, so a change to the frame of
             // one command has to keep both rows in step.
             uint8_t status = 0;
             r.GetF5Status(p, 1, &status);
         },
         Hex("7E 55 09 00 00 01 00 F5 00 00 BD 91")},
        {"ConfigSystem12", [](const CReader& r, PortHandle p) { r.ConfigSystem12(p, 1); },
         Hex("7E 55 0E 00 00 01 00 F4 00 12 01 00 37 01 01 57 C5")},
        {"ConfigSystem02", [](const CReader& r, PortHandle p) { r.ConfigSystem02(p, 1); },
         Hex("7E 55 0E 00 00 01 00 F4 00 02 01 00 37 01 01 E7 87")},
        {"SendDataBlock",
         [](const CReader& r, PortHandle p) {
             // The first 1 is the address; 1 to 5 travel as single bytes at positions 9 to 13. The
             // frame is 14 + 680 + 2 = 696 bytes long, more than a one-byte length can express,
             // and its length byte is 00.
             r.SendDataBlock(p, 1, 1, 2, 3, 4, 5, kBlock680.data());
         },
         Join({Hex("7E 55 00 00 00 01 00 66 00 01 02 03 04 05"), kBlock680, Hex("A7 32")})},
        // Card commands
        {"ListCards",
         [](const CReader& r, PortHandle p) {
             uint8_t n = 0;
             uint8_t ids[72];
             r.ListCards(p, 1, &n, ids, sizeof ids);
         },
         Hex("7E 55 09 00 00 01 00 16 00 00 78 77")},
        {"CardReadBlocks",
         [](const CReader& r, PortHandle p) {
             // The count is passed by pointer but travels by value, as the 01 after block 04. The
             // four id bytes are followed by six zero bytes on the wire.
             uint8_t count = 1;
             uint8_t data[16];
             r.CardReadBlocks(p, 1, 4, &count, data, sizeof data, kCardId, kKeyType, kKey);
         },
         Hex("7E 55 1E 00 00 01 00 70 00 00 00 04 11 22 33 44 00 00 00 00 00 00 "
             "60 FF FF FF FF FF FF 04 01 73 95")},
        {"CardWriteBlocks",
         [](const CReader& r, PortHandle p) {
             // One card block is 16 bytes, so this frame is 16 longer than the CardReadBlocks one:
             // 49 against 33, with length bytes 2E and 1E.
             uint8_t count = 1;
             r.CardWriteBlocks(p, 1, 4, &count, kCardBlock.data(), kCardId, kKeyType, kKey);
         },
         Hex("7E 55 2E 00 00 01 00 71 00 00 00 04 11 22 33 44 00 00 00 00 00 00 "
             "60 FF FF FF FF FF FF 04 01 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF FC 5A")},
        {"CardReadValue",
         [](const CReader& r, PortHandle p) {
             uint8_t valueByte = 0;
             int32_t value = 0;
             r.CardReadValue(p, 1, 4, &valueByte, &value, kCardId, kKeyType, kKey);
         },
         Hex("7E 55 1D 00 00 01 00 72 00 00 00 04 11 22 33 44 00 00 00 00 00 00 "
             "60 FF FF FF FF FF FF 04 B7 7C")},
        {"CardWriteValue",
         [](const CReader& r, PortHandle p) {
             // The wire order differs from the argument order: block 08 comes first, then 1000 =
             // 0x3E8 low byte first as E8 03 00 00, and the 5 last.
             r.CardWriteValue(p, 1, 8, 5, 1000, kCardId, kKeyType, kKey);
         },
         Hex("7E 55 22 00 00 01 00 73 00 00 00 04 11 22 33 44 00 00 00 00 00 00 "
             "60 FF FF FF FF FF FF 08 E8 03 00 00 05 8C 20")},
        {"CardValueCmd",
         [](const CReader& r, PortHandle p) {
             // The arguments 1, 8, 9, 1000 travel as 08, E8 03 00 00, 01, 09: the block and the
             // value move ahead of the other two.
             r.CardValueCmd(p, 1, 1, 8, 9, 1000, kCardId, kKeyType, kKey);
         },
         Hex("7E 55 23 00 00 01 00 74 00 00 00 04 11 22 33 44 00 00 00 00 00 00 "
             "60 FF FF FF FF FF FF 08 E8 03 00 00 01 09 F5 EA")},
    };
}

// Names each instance after its row; without the lambda gtest would number them, and inserting a
// row would shift the names.
INSTANTIATE_TEST_SUITE_P(Examples, ExtendedRequests, ::testing::ValuesIn(ExampleRequests()),
                         [](const auto& row) { return std::string(row.param.name); });

// A plain TEST can share this suite name because the parameterized cases are registered under
// Examples/ExtendedRequests. The table uses address 1 throughout, whose high byte is zero; 0x0102
// shows both bytes.
TEST(ExtendedRequests, AddressIsWrittenLowByteFirst) {
    FakePort port;
    CReader().TagCmd25(&port, 0x0102, kUid);
    ASSERT_EQ(port.Writes().size(), 1u);
    EXPECT_EQ(port.Writes()[0].bytes[5], 0x02);
    EXPECT_EQ(port.Writes()[0].bytes[6], 0x01);
}

// ---- Inventory ----

constexpr uint8_t kInventoryCode = 0x11;
// A UID travels in the reverse of the order in which a caller holds it, so each wire constant is
// its held partner read backwards. The bytes within a UID all differ, so any slip in the reversal
// shows.
const Bytes kWireA = Hex("78 56 34 12 00 01 04 E0");
const Bytes kWireB = Hex("01 02 03 04 05 06 07 08");
const Bytes kHeldA = Hex("E0 04 01 00 12 34 56 78");
const Bytes kHeldB = Hex("08 07 06 05 04 03 02 01");
const Bytes kStatusTail = Hex("00 00");  // status byte and the byte after it

// An entry is 9 bytes: the UID and one more byte that takes no part in telling UIDs apart, so two
// entries that differ only there count as one.
Bytes Entry(const Bytes& wireUid, uint8_t ninth = 0x00) {
    return Join({wireUid, {ninth}});
}

struct InventoryCase {
    const char* name;
    Bytes data;  // from position 10
    // Length of the whole answer, which is 12 bytes more than data. Repeated entries count here
    // even though they are not delivered: two equal ones give 18 + 2 + 12 = 32.
    int32_t result;
    Bytes uids;  // the first uidCount slots
};

void PrintTo(const InventoryCase& c, std::ostream* os) {
    *os << c.name;
}

class InventoryAnswers : public ::testing::TestWithParam<InventoryCase> {};

TEST_P(InventoryAnswers, DeliverDistinctUidsPacked) {
    const InventoryCase& c = GetParam();
    FakePort port;
    AnswerEachRequest(port, Answer(kInventoryCode, c.data));
    // A start value that no case expects, so a count that was never written shows even where 0 is
    // right.
    uint8_t count = 0xAA;
    std::array<uint8_t, 208> uids;
    uids.fill(0xCC);
    EXPECT_EQ(CReader().Inventory(&port, 1, &count, uids.data(), uids.size()), c.result);
    // The expected UIDs give the count, 8 bytes to a slot. As an ASSERT it ends the test before
    // the buffer is compared when the number is already wrong.
    ASSERT_EQ(count, c.uids.size() / 8);
    EXPECT_EQ(Bytes(uids.begin(), uids.begin() + c.uids.size()), c.uids);
    EXPECT_EQ(uids[c.uids.size()], 0xCC);  // nothing written beyond the delivered UIDs
}

// Has to stay below the constants it joins, since objects in one source file are initialized in
// the order of their definition. In OneEntryOfLength28 the 19 data bytes less the 2 of the tail
// leave 17: one entry of 9 and 8 bytes too few for a second.
const InventoryCase kInventoryCases[] = {
    {"NoEntries", kStatusTail, 14, {}},
    {"OneEntryOfLength28", Join({Entry(kWireA), Bytes(10, 0x00)}), 31, kHeldA},
    {"TwoDistinct", Join({Entry(kWireA), Entry(kWireB), kStatusTail}), 32, Join({kHeldA, kHeldB})},
    {"TwoEqual", Join({Entry(kWireA), Entry(kWireA), kStatusTail}), 32, kHeldA},
    {"NinthByteOnlyDiffers", Join({Entry(kWireA, 0x01), Entry(kWireA, 0x02), kStatusTail}), 32,
     kHeldA},
    // The distinct UID behind a repeat moves up into the second slot.
    {"RepeatThenDistinct", Join({Entry(kWireA), Entry(kWireA), Entry(kWireB), kStatusTail}), 41,
     Join({kHeldA, kHeldB})},
    {"StatusNotExamined", Join({Entry(kWireB), Hex("01 00")}), 23, kHeldB},
};

INSTANTIATE_TEST_SUITE_P(Tag, InventoryAnswers, ::testing::ValuesIn(kInventoryCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Delivery is all or nothing: two distinct UIDs need 16 bytes, so with 12 not even the first is
// copied. The result 0 marks the failure, whereas an answer with no entries gives 14.
TEST(Inventory, AnswerWithMoreUidsThanTheRoomLeavesOutputsUntouched) {
    FakePort port;
    AnswerEachRequest(port,
                      Answer(kInventoryCode, Join({Entry(kWireA), Entry(kWireB), kStatusTail})));
    uint8_t count = 0xAA;
    std::array<uint8_t, 12> uids;  // room for one UID, not two
    uids.fill(0xCC);
    EXPECT_EQ(CReader().Inventory(&port, 1, &count, uids.data(), uids.size()), 0);
    EXPECT_EQ(count, 0xAA);
    for (uint8_t b : uids) EXPECT_EQ(b, 0xCC);
}

// Repeats must be dropped before the room is checked. Two entries would need 16 bytes, but they
// hold one distinct UID, so 8 bytes are enough and the result is still the full length of 32.
TEST(Inventory, RoomIsCountedInDistinctUids) {
    FakePort port;
    AnswerEachRequest(port,
                      Answer(kInventoryCode, Join({Entry(kWireA), Entry(kWireA), kStatusTail})));
    uint8_t count = 0;
    std::array<uint8_t, 8> uids{};
    EXPECT_EQ(CReader().Inventory(&port, 1, &count, uids.data(), uids.size()), 32);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Bytes(uids.begin(), uids.end()), kHeldA);
}

// ---- ReadBlocks ----

constexpr uint8_t kReadCode = 0x22;
// With two blocks the status byte comes at position 10 + 4 * 2 = 18, right behind the data.
const Bytes kTwoBlocks = Hex("10 11 12 13 20 21 22 23");

// The result is the frame length: 12 + 8 data bytes + 2 tail bytes = 22.
TEST(ReadBlocks, StatusZeroDeliversTheBlocks) {
    FakePort port;
    AnswerEachRequest(port, Answer(kReadCode, Join({kTwoBlocks, kStatusTail})));
    std::array<uint8_t, 8> data{};
    EXPECT_EQ(CReader().ReadBlocks(&port, 1, 0, 2, data.data(), data.size(), kUid), 22);
    EXPECT_EQ(Bytes(data.begin(), data.end()), kTwoBlocks);
    EXPECT_EQ(port.Now(), 100u);  // answer in the first cycle, then one quiet cycle
}

// The frame with another code is passed over, then the first one with the read code settles the
// command. Its status is 1, so the good frame behind it is not used and the data stays as it was.
TEST(ReadBlocks, FailingFirstAnswerEndsTheCommandDespiteALaterGoodOne) {
    FakePort port;
    AnswerEachRequest(port, Join({Answer(kOtherCode, Join({kTwoBlocks, kStatusTail})),
                                  Answer(kReadCode, Join({kTwoBlocks, Hex("01 00")})),
                                  Answer(kReadCode, Join({kTwoBlocks, kStatusTail}))}));
    std::array<uint8_t, 8> data;
    data.fill(0xCC);
    EXPECT_EQ(CReader().ReadBlocks(&port, 1, 0, 2, data.data(), data.size(), kUid), 0);
    for (uint8_t b : data) EXPECT_EQ(b, 0xCC);
}

// The status position follows from the number of blocks asked for, not from the answer. This frame
// is 10 + 4 + 2 + 2 = 18 bytes long, so position 18 lies past its last byte.
TEST(ReadBlocks, AnswerTooShortForItsStatusLeavesDataUntouched) {
    FakePort port;
    // Two blocks asked for; the answer carries one block, so position 18 is its CRC.
    AnswerEachRequest(port, Answer(kReadCode, Join({Hex("10 11 12 13"), kStatusTail})));
    std::array<uint8_t, 8> data;
    data.fill(0xCC);
    EXPECT_EQ(CReader().ReadBlocks(&port, 1, 0, 2, data.data(), data.size(), kUid), 0);
    for (uint8_t b : data) EXPECT_EQ(b, 0xCC);
}

TEST(ReadBlocks, CountsBeyondTheFrameOrTheRoomSendNothing) {
    FakePort port;
    // Large enough for 61 blocks, so the first refusal below comes from the count and not from the
    // room.
    std::array<uint8_t, 4 * 61> data{};
    CReader reader;
    EXPECT_EQ(reader.ReadBlocks(&port, 1, 0, 61, data.data(), data.size(), kUid), 0);
    EXPECT_EQ(reader.ReadBlocks(&port, 1, 0, 3, data.data(), 11, kUid), 0);  // room for 2.75
    EXPECT_TRUE(port.Writes().empty());
    // 60 is the highest count that is sent. The result is ignored because nothing answers; the
    // single write also confirms that the two calls before it sent none.
    reader.ReadBlocks(&port, 1, 0, 60, data.data(), data.size(), kUid);
    EXPECT_EQ(port.Writes().size(), 1u);
}

// ---- WriteBlocks and the five UID commands ----

TEST(WriteBlocks, CountAbove59SendsNothing) {
    // 60 blocks would make a frame of 19 + 240 + 2 = 261 bytes, whose length of 258 does not fit
    // in one byte. The data is supplied in full, so only the count can cause the refusal.
    FakePort port;
    const Bytes data(4 * 60, 0x00);
    EXPECT_EQ(CReader().WriteBlocks(&port, 1, 0, 60, data.data(), kUid), 0);
    EXPECT_TRUE(port.Writes().empty());
}

// One row for each command whose result hangs on a single status byte at position 10 of the
// answer.
struct StatusCase {
    const char* name;
    // The code an answer must carry to be taken for this command, the same one its request sends.
    uint8_t code;
    std::function<int32_t(const CReader&, PortHandle)> call;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class UidStatusCommands : public ::testing::TestWithParam<StatusCase> {};

// At namespace scope, so that the lambdas can use it without a capture.
const uint8_t kOneBlock[4] = {0x11, 0x22, 0x33, 0x44};

const StatusCase kStatusCases[] = {
    {"WriteBlocks", 0x23,
     [](const CReader& r, PortHandle p) { return r.WriteBlocks(p, 1, 5, 1, kOneBlock, kUid); }},
    {"TagCmd24", 0x24, [](const CReader& r, PortHandle p) { return r.TagCmd24(p, 1, 7, kUid); }},
    {"TagCmd25", 0x25, [](const CReader& r, PortHandle p) { return r.TagCmd25(p, 1, kUid); }},
    {"TagCmd26", 0x26, [](const CReader& r, PortHandle p) { return r.TagCmd26(p, 1, 7, kUid); }},
    {"TagCmd27", 0x27, [](const CReader& r, PortHandle p) { return r.TagCmd27(p, 1, kUid); }},
    {"TagCmd2C", 0x2C, [](const CReader& r, PortHandle p) { return r.TagCmd2C(p, 1, 7, kUid); }},
};

// Every run gets a new port, so no bytes or clock time carry over between the answers tried in one
// test.
int32_t RunWithAnswer(const StatusCase& c, const Bytes& block) {
    FakePort port;
    AnswerEachRequest(port, block);
    return c.call(CReader(), &port);
}

TEST_P(UidStatusCommands, StatusAtPosition10Decides) {
    const StatusCase& c = GetParam();
    // Ten bytes before the status, the status and the byte after it, and the CRC: 14.
    EXPECT_EQ(RunWithAnswer(c, Answer(c.code, kStatusTail)), 14);
    EXPECT_EQ(RunWithAnswer(c, Answer(c.code, Hex("01 00"))), 0);
    // Another code first is passed over; a failing answer ends the command.
    EXPECT_EQ(
        RunWithAnswer(c, Join({Answer(kOtherCode, Hex("01 00")), Answer(c.code, kStatusTail)})),
        14);
    EXPECT_EQ(RunWithAnswer(c, Join({Answer(c.code, Hex("01 00")), Answer(c.code, kStatusTail)})),
              0);
    // An answer too short to carry a status byte before its CRC fails; one whose status is the
    // last byte before the CRC holds it.
    EXPECT_EQ(RunWithAnswer(c, Answer(c.code, {})), 0);
    // Position 10 is the status and 11 and 12 are the CRC, so 13 bytes are the shortest answer
    // that can succeed.
    EXPECT_EQ(RunWithAnswer(c, Answer(c.code, Hex("00"))), 13);
}

INSTANTIATE_TEST_SUITE_P(Tag, UidStatusCommands, ::testing::ValuesIn(kStatusCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Read windows on the virtual clock ----

TEST(TagReadWindows, WithoutAnAnswerLast250Or550Ms) {
    // The reader and the buffers are captured by reference and shared by all rows, which works
    // because they outlive the loop.
    CReader reader;
    uint8_t count = 0;
    std::array<uint8_t, 208> buffer{};
    const struct {
        const char* name;
        std::function<void(PortHandle)> call;
        // With 50 ms to a read cycle, 250 is five silent cycles and 550 is eleven.
        uint32_t ms;
    } cases[] = {
        {"Inventory", [&](PortHandle p) { reader.Inventory(p, 1, &count, buffer.data(), 208); },
         250},
        {"TagCmd24", [&](PortHandle p) { reader.TagCmd24(p, 1, 7, kUid); }, 250},
        {"ReadBlocks", [&](PortHandle p) { reader.ReadBlocks(p, 1, 0, 2, buffer.data(), 8, kUid); },
         550},
        {"WriteBlocks", [&](PortHandle p) { reader.WriteBlocks(p, 1, 0, 1, kOneBlock, kUid); },
         550},
    };
    for (const auto& c : cases) {
        // A new port starts its clock at 0, so Now() is the time of this one call.
        FakePort port;
        c.call(&port);
        EXPECT_EQ(port.Now(), c.ms) << c.name;
    }
}

}  // namespace

namespace {

// A result of 0 alone would prove little, since a silent port gives it too. The empty write list
// at the end, shared by all the calls, shows that the null pointer was found before sending.
TEST(MissingArguments, ReturnZeroWithoutSending) {
    FakePort port;
    CReader reader;
    uint8_t byte = 0;
    int32_t value = 0;
    std::array<uint8_t, 16> buffer{};
    EXPECT_EQ(reader.TagCmd25(&port, 1, nullptr), 0);
    // The room of 4 is enough for one block, so the null buffer alone causes the 0.
    EXPECT_EQ(reader.ReadBlocks(&port, 1, 0, 1, nullptr, 4, kUid), 0);
    EXPECT_EQ(reader.WriteBlocks(&port, 1, 0, 1, nullptr, kUid), 0);
    EXPECT_EQ(reader.Inventory(&port, 1, nullptr, buffer.data(), 16), 0);
    EXPECT_EQ(reader.ProbeF5(&port, 1, nullptr), 0);
    EXPECT_EQ(reader.SendDataBlock(&port, 1, 1, 2, 3, 4, 5, nullptr), 0);
    EXPECT_EQ(reader.ListCards(&port, 1, nullptr, buffer.data(), 16), 0);
    EXPECT_EQ(reader.CardReadValue(&port, 1, 4, &byte, nullptr, kCardId, kKeyType, kKey), 0);
    EXPECT_EQ(reader.CardWriteValue(&port, 1, 4, 0, value, kCardId, kKeyType, nullptr), 0);
    EXPECT_TRUE(port.Writes().empty());
}

}  // namespace
