// Device and extended commands through the fake port: the two 0xF5 forms, the fixed system
// configurations, the long data block and the command-0x55 listener.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AnswerFrame.h"
#include "FakePort.h"
#include "Reader.h"

using talvex::frame::kBufferSize;
using talvex::testing::FakePort;
using talvex::testing::Hex;
using talvex::testing::replies::Answer;
using talvex::testing::replies::AnswerEachRequest;
using talvex::testing::replies::Join;
using talvex::testing::replies::RequestFrame;
using talvex::testing::replies::Sealed;
using Bytes = FakePort::Bytes;

namespace {

constexpr uint8_t kF5 = 0xF5;
constexpr uint8_t kNotAnswered = 1;
const Bytes kStatusTail = Hex("00 00");

// ---- ProbeF5 and GetF5Status ----

TEST(ProbeF5, NoAnswerLeavesTheFlagAtOneAfter250Ms) {
    FakePort port;
    // 0x77 is neither 0 nor 1, so the check below passes when ProbeF5 itself wrote the flag, not
    // when it left the caller's value alone.
    uint8_t noAnswer = 0x77;
    EXPECT_EQ(CReader().ProbeF5(&port, 1, &noAnswer), 0);
    EXPECT_EQ(noAnswer, kNotAnswered);
    // Now() is the fake port's clock, so the 250 ms window is checked exactly and costs no real
    // time.
    EXPECT_EQ(port.Now(), 250u);
}

TEST(ProbeF5, AnswerClearsTheFlagWhateverItsStatus) {
    for (const Bytes& tail : {Hex("00 00"), Hex("01 00")}) {
        FakePort port;
        AnswerEachRequest(port, Answer(kF5, tail));
        uint8_t noAnswer = 0x77;
        // The result is the length of the answer: 10 bytes before the data, the 2 tail bytes and 2
        // CRC bytes make 14. The tail with status 01 gives the same result as the one with 00.
        EXPECT_EQ(CReader().ProbeF5(&port, 1, &noAnswer), 14);
        EXPECT_EQ(noAnswer, 0);
    }
}

TEST(ProbeF5, FlagIsSetBeforeTheRequestIsSent) {
    FakePort port;
    uint8_t noAnswer = 0x77;
    uint8_t seenAtWrite = 0;
    // The write handler runs inside ProbeF5 and samples the caller's flag at the moment the
    // request goes out. seenAtWrite starts at 0, so a 1 can come from nowhere but a flag set
    // earlier.
    port.OnWrite([&](FakePort&, const Bytes&) { seenAtWrite = noAnswer; });
    CReader().ProbeF5(&port, 1, &noAnswer);
    EXPECT_EQ(seenAtWrite, kNotAnswered);
}

// The low nibble is masked off and the high one stays in place: 0x3C gives 0x30, not 0x03. The
// three data bytes make the answer 10 + 3 + 2 = 15 bytes long.
TEST(GetF5Status, DeliversTheHighNibbleOfPosition10) {
    const struct {
        uint8_t byte10;
        uint8_t status;
    } cases[] = {{0x3C, 0x30}, {0x0F, 0x00}, {0xF1, 0xF0}};
    for (const auto& c : cases) {
        FakePort port;
        AnswerEachRequest(port, Answer(kF5, {c.byte10, 0x01, 0x00}));  // status 0x01 still taken
        uint8_t status = 0x77;
        EXPECT_EQ(CReader().GetF5Status(&port, 1, &status), 15);
        EXPECT_EQ(status, c.status) << int(c.byte10);
    }
}

// A failed call leaves 1 in the out byte. A delivered status has a zero low nibble, so the two
// cannot be confused.
TEST(GetF5Status, FailureLeavesOne) {
    FakePort port;
    uint8_t status = 0x77;
    EXPECT_EQ(CReader().GetF5Status(&port, 1, &status), 0);
    EXPECT_EQ(status, kNotAnswered);
}

TEST(GetF5Status, AnswerWithoutADataByteIsPassedOver) {
    FakePort port;
    // A 12-byte answer has its CRC at position 10; the full answer behind it is taken.
    AnswerEachRequest(port, Join({Answer(kF5, {}), Answer(kF5, {0x5A, 0x00, 0x00})}));
    uint8_t status = 0x77;
    EXPECT_EQ(CReader().GetF5Status(&port, 1, &status), 15);
    EXPECT_EQ(status, 0x50);
}

// ---- Fixed configurations and the data block ----

TEST(ConfigSystemForms, AcceptAnyAnswerWithMarkerAndCode) {
    // Both calls share one signature, so a member pointer runs them through the same check. The
    // answer with code 0x05 comes first and must be skipped; the one with code 0xF4 is taken
    // although its status is 01.
    for (auto call : {&CReader::ConfigSystem12, &CReader::ConfigSystem02}) {
        FakePort port;
        AnswerEachRequest(port, Join({Answer(0x05, kStatusTail), Answer(0xF4, Hex("01 00"))}));
        EXPECT_EQ((CReader().*call)(&port, 1), 14);
    }
}

TEST(SendDataBlock, SendsTheDataInOrderAndWaitsUpTo1050Ms) {
    std::array<uint8_t, 680> data;
    // The factor 7 is odd, so the pattern runs through all 256 byte values before it repeats, and
    // a shifted or swapped stretch of data shows up in the comparison.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    FakePort port;
    EXPECT_EQ(CReader().SendDataBlock(&port, 0x0102, 9, 8, 7, 6, 5, data.data()), 0);
    EXPECT_EQ(port.Now(), 1050u);
    ASSERT_EQ(port.Writes().size(), 1u);
    const Bytes& request = port.Writes()[0].bytes;
    // 14 bytes before the data, 680 data bytes and 2 CRC bytes make 696. The length byte would
    // have to hold 696 - 3 = 693, which does not fit in 8 bits, so position 2 carries 0 instead.
    ASSERT_EQ(request.size(), 696u);
    EXPECT_EQ(request[2], 0x00);
    // From position 5: the address 0x0102 low byte first, the code 66, a zero, then the five
    // single-byte arguments in call order.
    EXPECT_EQ(Bytes(request.begin() + 5, request.begin() + 14), Hex("02 01 66 00 09 08 07 06 05"));
    EXPECT_EQ(Bytes(request.begin() + 14, request.begin() + 694), Bytes(data.begin(), data.end()));
    EXPECT_TRUE(talvex::frame::CrcHolds(request.data(), 696));
}

TEST(SendDataBlock, AcceptsTheFirstAnswerWithMarkerAndCode) {
    const std::array<uint8_t, 680> data{};
    FakePort port;
    // The status 05 does not matter here: as with the fixed configurations, marker and code decide
    // whether the answer is taken.
    AnswerEachRequest(port, Answer(0x66, Hex("05 00")));
    EXPECT_EQ(CReader().SendDataBlock(&port, 1, 1, 2, 3, 4, 5, data.data()), 14);
}

// ---- ListenCmd55 ----

constexpr uint8_t kListen = 0x55;
// Fill value for the slots. It must not occur in the test data, or a written byte would pass for
// an untouched one.
constexpr uint8_t kUntouched = 0xCC;
constexpr int32_t kSlots = 4;

// Slots for readers 1..4 and one guard slot behind them that ListenCmd55 is not told about.
struct Slots {
    uint8_t bytes[kSlots + 1][kBufferSize];
    Slots() {
        for (auto& slot : bytes) std::fill(std::begin(slot), std::end(slot), kUntouched);
    }
    // The first n bytes of a slot. Slots count from 0 and readers from 1, so reader 2 is looked up
    // as slot 1.
    Bytes Head(int slot, size_t n) const { return Bytes(bytes[slot], bytes[slot] + n); }
    bool Untouched(int slot) const {
        return std::all_of(std::begin(bytes[slot]), std::end(bytes[slot]),
                           [](uint8_t b) { return b == kUntouched; });
    }
};

// An answer of reader source carrying data from position 10 (status and trailing byte included).
Bytes Answer55(uint16_t source, const Bytes& data) {
    // The empty third argument adds no status byte, since data already brings its own: eleven data
    // bytes give 10 + 11 + 2 = 23 bytes in all.
    return Answer(kListen, data, std::nullopt, source);
}

// Puts the whole line into a fresh port at time 0 and listens once. The result is the number of a
// reader that answered, or 0 when no answer counted. The slots belong to the caller, so their
// contents carry over between calls.
int32_t Listen(const Bytes& line, Slots& slots, int32_t slotCount = kSlots) {
    FakePort port;
    port.Arrive(0, line);
    return CReader().ListenCmd55(&port, slots.bytes, slotCount);
}

// The number of bytes copied follows from the length byte: 20 - 9 = 11. That is one more than the
// ten bytes a request clears, which lets the tests tell copying from clearing.
const Bytes kElevenBytes = Hex("A0 A1 A2 A3 A4 A5 A6 A7 A8 00 00");  // length byte 20

TEST(ListenCmd55, RequestThenAnswerCopiesTheAnswerData) {
    Slots slots;
    EXPECT_EQ(Listen(Join({RequestFrame(2, kListen, {}), Answer55(2, kElevenBytes)}), slots), 2);
    EXPECT_EQ(Answer55(2, kElevenBytes)[2], 20);
    // The twelfth byte still holds the fill value, so the copy stops exactly at the end of the
    // answer's data.
    EXPECT_EQ(slots.Head(1, 12), Join({kElevenBytes, {kUntouched}}));
    EXPECT_TRUE(slots.Untouched(0));
    EXPECT_TRUE(slots.Untouched(2));
}

TEST(ListenCmd55, RequestAloneClearsTenBytesAndReturnsZero) {
    Slots slots;
    EXPECT_EQ(Listen(RequestFrame(3, kListen, Hex("01 02")), slots), 0);
    // The parameters 01 02 of the request do not reach the slot: ten zeros are written and the
    // eleventh byte keeps its fill. A request is no answer, hence the result 0.
    EXPECT_EQ(slots.Head(2, 11), Join({Bytes(10, 0x00), {kUntouched}}));
    EXPECT_TRUE(slots.Untouched(1));
}

TEST(ListenCmd55, FramesAreHandledInArrivalOrder) {
    Slots slots;
    // Reader 1 answers and then is asked again: its slot ends cleared; reader 4 answers last.
    EXPECT_EQ(Listen(Join({Answer55(1, kElevenBytes), RequestFrame(1, kListen, {}),
                           Answer55(4, Hex("B0 00 00"))}),
                     slots),
              4);
    // Clearing covers ten bytes, so byte 10 is left over from the earlier answer. Its 00 proves
    // the order: without an answer before the clearing it would still be CC.
    EXPECT_EQ(slots.Head(0, 11), Join({Bytes(10, 0x00), {kElevenBytes[10]}}));
    EXPECT_EQ(slots.Head(3, 4), Hex("B0 00 00 CC"));
}

TEST(ListenCmd55, OtherAnswersAndOtherRequestsChangeNothing) {
    Slots slots;
    EXPECT_EQ(Listen(Join({Answer(0x11, kElevenBytes), RequestFrame(2, 0x11, {})}), slots), 0);
    // The bound includes kSlots, so the guard slot is checked as well.
    for (int s = 0; s <= kSlots; ++s) EXPECT_TRUE(slots.Untouched(s)) << s;
}

TEST(ListenCmd55, AddressesOutsideTheSlotsArePassedOver) {
    Slots slots;
    // The valid answer of reader 2 comes first, and the frames behind it, with addresses 0, 5 and
    // 0xFFFF, must not change the result. Address 5 would land in the guard slot if the limit were
    // off by one.
    EXPECT_EQ(Listen(Join({Answer55(2, kElevenBytes), Answer55(0, kElevenBytes),
                           Answer55(kSlots + 1, kElevenBytes), Answer55(0xFFFF, kElevenBytes),
                           RequestFrame(0, kListen, {}), RequestFrame(kSlots + 1, kListen, {})}),
                     slots),
              2);
    EXPECT_TRUE(slots.Untouched(kSlots));  // the guard slot
    // With a slot count of 0 even reader 1 is out of range, although the memory for it exists.
    EXPECT_EQ(Listen(Answer55(1, kElevenBytes), slots, 0), 0);
    EXPECT_TRUE(slots.Untouched(0));
}

// Length byte minus 9 is the copy count, so 9 means an accepted answer with nothing to copy, which
// still names reader 1. A length byte of 8 would make the count -1 and the frame is passed over.
TEST(ListenCmd55, AnswerOfLengthByte8CopiesNothing) {
    Slots slots;
    const Bytes shortest = Answer55(1, {});  // 12 bytes: length byte 9, nothing to copy
    const Bytes tooShort = Sealed(Hex("7E 55 00 01 00 00 00 1F 55"));  // 11 bytes: length byte 8
    EXPECT_EQ(Listen(tooShort, slots), 0);
    EXPECT_EQ(Listen(shortest, slots), 1);
    EXPECT_TRUE(slots.Untouched(0));
}

TEST(ListenCmd55, SendsNothingTakesQueuedBytesAndListens450Ms) {
    Slots slots;
    FakePort port;
    port.Arrive(0, Answer55(3, kElevenBytes));  // waiting before the call
    EXPECT_EQ(CReader().ListenCmd55(&port, slots.bytes, kSlots), 3);
    EXPECT_TRUE(port.Writes().empty());
    // Unlike a command that sends a request, listening must not empty the receive queue, or the
    // answer already waiting there would be lost.
    EXPECT_TRUE(port.Discards().empty());

    FakePort quiet;
    EXPECT_EQ(CReader().ListenCmd55(&quiet, slots.bytes, kSlots), 0);
    EXPECT_EQ(quiet.Now(), 450u);
}

// ---- Read windows of the device commands ----

TEST(DeviceReadWindows, WithoutAnAnswerLast250Ms) {
    // Each call gets its own port, so its clock starts at 0 and the windows do not add up.
    for (auto call : {&CReader::ConfigSystem12, &CReader::ConfigSystem02}) {
        FakePort port;
        EXPECT_EQ((CReader().*call)(&port, 1), 0);
        EXPECT_EQ(port.Now(), 250u);
    }
    FakePort port;
    uint8_t status = 0;
    CReader().GetF5Status(&port, 1, &status);
    EXPECT_EQ(port.Now(), 250u);
}

}  // namespace
