// Where an answer's status byte may stand: its position comes from the request, so in a short
// answer it can be the last byte before the CRC (T - 3), which counts; at T - 2 it would be the
// CRC's low byte, and the answer is refused. Every command with a status position, one table.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "AnswerFrame.h"
#include "FakePort.h"
#include "Reader.h"
#include "TestFrames.h"

using talvex::testing::FakePort;
using talvex::testing::kCardId;
using talvex::testing::kKey;
using talvex::testing::kUid;
using talvex::testing::replies::Answer;
using talvex::testing::replies::AnswerEachRequest;
using Bytes = FakePort::Bytes;

namespace {

const uint8_t kTwoBlocks[8] = {1, 2, 3, 4, 5, 6, 7, 8};
const Bytes kCardData(32, 0x5A);

struct PositionCase {
    const char* name;
    uint8_t code;
    int statusPos;
    std::function<int32_t(const CReader&, PortHandle)> call;
};

void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.name;
}

const PositionCase kCases[] = {
    {"ReadBlocks", 0x22, 18,
     [](const CReader& r, PortHandle p) {
         std::array<uint8_t, 8> data{};
         return r.ReadBlocks(p, 1, 0, 2, data.data(), 8, kUid);
     }},
    {"WriteBlocks", 0x23, 10,
     [](const CReader& r, PortHandle p) { return r.WriteBlocks(p, 1, 0, 2, kTwoBlocks, kUid); }},
    {"TagCmd24", 0x24, 10,
     [](const CReader& r, PortHandle p) { return r.TagCmd24(p, 1, 7, kUid); }},
    {"TagCmd25", 0x25, 10, [](const CReader& r, PortHandle p) { return r.TagCmd25(p, 1, kUid); }},
    {"TagCmd26", 0x26, 10,
     [](const CReader& r, PortHandle p) { return r.TagCmd26(p, 1, 7, kUid); }},
    {"TagCmd27", 0x27, 10, [](const CReader& r, PortHandle p) { return r.TagCmd27(p, 1, kUid); }},
    {"TagCmd2C", 0x2C, 10,
     [](const CReader& r, PortHandle p) { return r.TagCmd2C(p, 1, 7, kUid); }},
    {"CardWriteBlocks", 0x71, 11,
     [](const CReader& r, PortHandle p) {
         uint8_t count = 2;
         return r.CardWriteBlocks(p, 1, 4, &count, kCardData.data(), kCardId, 0x60, kKey);
     }},
    {"CardReadValue", 0x72, 15,
     [](const CReader& r, PortHandle p) {
         uint8_t valueByte = 0;
         int32_t value = 0;
         return r.CardReadValue(p, 1, 4, &valueByte, &value, kCardId, 0x60, kKey);
     }},
    {"CardWriteValue", 0x73, 10,
     [](const CReader& r, PortHandle p) {
         return r.CardWriteValue(p, 1, 4, 1, 1000, kCardId, 0x60, kKey);
     }},
    {"CardValueCmd", 0x74, 10,
     [](const CReader& r, PortHandle p) {
         return r.CardValueCmd(p, 1, 1, 4, 9, 1000, kCardId, 0x60, kKey);
     }},
};

class StatusPosition : public ::testing::TestWithParam<PositionCase> {};

int32_t RunWithAnswer(const PositionCase& c, const Bytes& answer) {
    FakePort port;
    AnswerEachRequest(port, answer);
    return c.call(CReader(), &port);
}

TEST_P(StatusPosition, LastByteBeforeTheCrcCountsTheCrcDoesNot) {
    const PositionCase& c = GetParam();
    const Bytes data(static_cast<size_t>(c.statusPos - 10), 0x02);  // counts of 2, filler
    Bytes withStatus = data;
    withStatus.push_back(0x00);
    const Bytes atTMinus3 = Answer(c.code, withStatus);
    ASSERT_EQ(atTMinus3.size(), static_cast<size_t>(c.statusPos + 3));
    EXPECT_EQ(RunWithAnswer(c, atTMinus3), c.statusPos + 3);

    // Position T - 2 is the CRC's low byte: refused, also when it is 00 (found by trying reader
    // addresses, which no command examines).
    for (uint32_t source = 1; source <= 0xFFFF; ++source) {
        const Bytes atTMinus2 = Answer(c.code, data, std::nullopt, static_cast<uint16_t>(source));
        ASSERT_EQ(atTMinus2.size(), static_cast<size_t>(c.statusPos + 2));
        if (atTMinus2[static_cast<size_t>(c.statusPos)] != 0x00) continue;
        EXPECT_EQ(RunWithAnswer(c, atTMinus2), 0) << "the CRC's low byte taken for the status";
        return;
    }
    FAIL() << "no address gives a CRC low byte of 00";
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, StatusPosition, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The answers measured on the wire: every out argument is written.
TEST(StatusPosition, MeasuredShortAnswersAreAccepted) {
    FakePort tag;
    AnswerEachRequest(tag, Answer(0x25, {0x00}));
    EXPECT_EQ(CReader().TagCmd25(&tag, 1, kUid), 13);

    FakePort write;
    AnswerEachRequest(write, Answer(0x71, {0x02, 0x00}));
    uint8_t count = 0;
    EXPECT_EQ(
        CReader().CardWriteBlocks(&write, 1, 4, &count, kCardData.data(), kCardId, 0x60, kKey), 14);
    EXPECT_EQ(count, 2);

    FakePort value;
    AnswerEachRequest(value, Answer(0x72, {0xE8, 0x03, 0x00, 0x00, 0x07, 0x00}));
    uint8_t valueByte = 0;
    int32_t v = 0;
    EXPECT_EQ(CReader().CardReadValue(&value, 1, 4, &valueByte, &v, kCardId, 0x60, kKey), 18);
    EXPECT_EQ(v, 1000);
    EXPECT_EQ(valueByte, 7);
}

}  // namespace
