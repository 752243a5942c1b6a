// The simulated reader's logic on bytes: each command's answer, state round trips, requests it
// must not answer, split and noisy input, and the reports of a running test.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CommandCodes.h"
#include "ExampleReport.h"
#include "FakePort.h"
#include "FrameChecks.h"
#include "Reader.h"
#include "ReaderModel.h"
#include "ReportLayout.h"
#include "SimTestSupport.h"

using namespace talvex::sim;
using namespace talvex::sim::testing;
using talvex::testing::Hex;
namespace cmd = talvex::cmd;

namespace {

// The one answer the model gives to request, or an empty frame when it gives none.
Bytes AnswerTo(ReaderModel& model, const Bytes& request) {
    const std::vector<Bytes> answers = model.Feed(request);
    EXPECT_LE(answers.size(), 1u);
    // The empty frame spares callers a special case: their size or IsAnswer check fails instead of
    // an access to a missing element.
    return answers.empty() ? Bytes{} : answers[0];
}

// Joins byte strings, so a request can mix literal parameters with ready-made blocks.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

uint32_t Get32(const Bytes& f, int pos) {
    // Low byte first: 64 00 00 00 gives 100. The top byte is widened before the shift, because a
    // value of 0x80 or more would otherwise run into the sign bit of an int. Nothing checks the
    // bounds, so pos + 3 must lie inside f.
    return f[pos] | (f[pos + 1] << 8) | (f[pos + 2] << 16) | (uint32_t(f[pos + 3]) << 24);
}

// One command with the answer it must get. The name also becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct AnswerCase {
    const char* name;
    Bytes request;
    // Expected at byte 8 of the answer, since byte 7 holds the 0x1F that marks an answer.
    uint8_t code;
    size_t size;  // the answer's total length
};

// GoogleTest finds this by argument type and prints the name; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryCommand : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(EveryCommand, IsAnsweredInResponseFormWithStatusOk) {
    const AnswerCase& c = GetParam();
    // A fresh model for each row, so no row depends on what an earlier one has set.
    ReaderModel model;
    const Bytes answer = AnswerTo(model, c.request);
    EXPECT_TRUE(IsAnswer(answer, 1, c.code));
    EXPECT_EQ(answer.size(), c.size);
    EXPECT_EQ(StatusOf(answer), kStatusOk);
}

// The content of one 16-byte card block. It has to stand before kCommands, which copies it while
// being initialized.
const Bytes kBlock16(16, 0xAB);

// An answer without payload is 14 bytes: ten of header, the status, one more byte and two of CRC.
// Payload adds to that, so reading two tag blocks gives 14 + 2 * 4 = 22. The table serves two
// tests, the normal run and the one where every command is refused. The data block request is not
// here because its length does not fit the length byte; it has its own test.
const AnswerCase kCommands[] = {
    {"RunTest", Request(1, cmd::kRunTest, {1}), cmd::kRunTest, 14},
    {"SetAlarm", Request(1, cmd::kSetAlarm, {2, 70, 90}), cmd::kSetAlarm, 14},
    {"GetAlarm", Request(1, cmd::kGetAlarm), cmd::kGetAlarm, 17},
    {"SetModDepth", Request(1, cmd::kSetModDepth, {1}), cmd::kSetModDepth, 14},
    {"SetTiming", Request(1, cmd::kSetTiming, {2, 0xF4, 0x01}), cmd::kSetTiming, 14},
    {"ControlAntenna", Request(1, cmd::kAntenna, {1, 2, 3, 4, 5, 6}, 1), cmd::kAntenna, 14},
    {"SelectAntenna", Request(1, cmd::kAntenna, {0, 0, 1, 0}), cmd::kAntenna, 14},
    {"ConfigSystem", Request(1, cmd::kConfigSystem, {2, 1, 0, 0x17, 1, 1}), cmd::kConfigSystem, 14},
    {"ControlRf", Request(1, cmd::kControlRf, {2, 0}), cmd::kControlRf, 14},
    {"Inventory", Request(1, cmd::kInventory, {0}), cmd::kInventory, 14 + 3 * 9},
    {"ReadBlocks", Request(1, cmd::kReadBlocks, TagParams(kFirstUid, {0, 2})), cmd::kReadBlocks,
     14 + 8},
    {"WriteBlocks", Request(1, cmd::kWriteBlocks, TagParams(kFirstUid, {5, 1, 1, 2, 3, 4})),
     cmd::kWriteBlocks, 14},
    {"TagCmd24", Request(1, cmd::kTagCmd24, TagParams(kFirstUid, {7})), cmd::kTagCmd24, 14},
    {"TagCmd25", Request(1, cmd::kTagCmd25, TagParams(kFirstUid)), cmd::kTagCmd25, 14},
    {"TagCmd26", Request(1, cmd::kTagCmd26, TagParams(kFirstUid, {7})), cmd::kTagCmd26, 14},
    {"TagCmd27", Request(1, cmd::kTagCmd27, TagParams(kFirstUid)), cmd::kTagCmd27, 14},
    {"TagCmd2C", Request(1, cmd::kTagCmd2C, TagParams(kFirstUid, {7})), cmd::kTagCmd2C, 14},
    {"F5", Request(1, cmd::kF5, {0}), cmd::kF5, 15},
    {"ConfigSystem12", Request(1, cmd::kConfigSystem, {0x12, 1, 0, 0x37, 1, 1}), cmd::kConfigSystem,
     14},
    {"Cmd55", Request(1, cmd::kListen55, {0}), cmd::kListen55, 14 + 9},
    {"ListCards", Request(1, cmd::kListCards, {0}), cmd::kListCards, 15 + 2 * 13},
    {"CardReadBlocks", CardRequest(1, cmd::kCardReadBlocks, kFirstCard, {4, 1}),
     cmd::kCardReadBlocks, 15 + 16},
    {"CardWriteBlocks", CardRequest(1, cmd::kCardWriteBlocks, kFirstCard, Cat({{4, 1}, kBlock16})),
     cmd::kCardWriteBlocks, 15},
    {"CardReadValue", CardRequest(1, cmd::kCardReadValue, kFirstCard, {8}), cmd::kCardReadValue,
     19},
    {"CardWriteValue", CardRequest(1, cmd::kCardWriteValue, kFirstCard, {8, 0xE8, 3, 0, 0, 5}),
     cmd::kCardWriteValue, 14},
    {"CardValueCmd", CardRequest(1, cmd::kCardValueCmd, kFirstCard, {8, 1, 0, 0, 0, 1, 9}),
     cmd::kCardValueCmd, 14},
};

// Names each instance after its row, so a failure or a test filter shows the command instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Model, EveryCommand, ::testing::ValuesIn(kCommands),
                         [](const auto& row) { return std::string(row.param.name); });

// Pins the layout down with literal bytes. The length byte is the total less three, 0x08 for 11
// bytes and 0x0E for 17. The two address fields swap places in the answer, 0x1F takes byte 7 and
// the command moves to byte 8. The alarms 0x3C and 0x50 are 60 and 80.
TEST(ReaderModel, AnswersGetAlarmByteForByte) {
    ReaderModel model;
    // From reader 1 to the host: channel selection 0, B20 alarm 60, PA alarm 80, status 0.
    EXPECT_EQ(AnswerTo(model, Hex("7E 55 08 00 00 01 00 07 00 2F 03")),
              Hex("7E 55 0E 01 00 00 00 1F 07 00 00 3C 50 00 00 CF 0F"));
}

TEST(ReaderModel, TakesTheLongDataBlockRequestWithLengthByteZero) {
    // The frame is 14 + 680 + 2 = 696 bytes long, more than one length byte can say, so that byte
    // is 0.
    Bytes request = {0x7E, 0x55, 0x00, 0x00, 0x00, 0x01, 0x00, 0x66, 0x00, 1, 2, 3, 4, 5};
    for (int i = 0; i < 680; ++i) request.push_back(static_cast<uint8_t>(i));
    // Makes room for the CRC, which SealCrc writes into the last two bytes.
    request.resize(request.size() + 2);
    talvex::frame::SealCrc(request.data(), static_cast<int32_t>(request.size()));
    ReaderModel model;
    EXPECT_TRUE(IsAnswer(AnswerTo(model, request), 1, cmd::kDataBlock));
    EXPECT_EQ(model.State().dataBlock.size(), 680u);
    // The data counts up modulo 256, so the last byte is 679 - 512 = 167; a block cut short or
    // shifted would end differently.
    EXPECT_EQ(model.State().dataBlock[679], static_cast<uint8_t>(679));
    EXPECT_EQ(model.State().dataBlockParams[4], 5);
}

TEST(SimFrames, ReportOfTheExampleFieldsIsTheExampleFrame) {
    ReportFields fields;
    fields.channel = 1;
    fields.b20Temp = 25;
    fields.paTemp = 45;
    fields.noise = 310;
    fields.signal = 1241;
    fields.sl = 16;
    fields.inventoryCount = 100;
    fields.uidOkCount = 95;
    fields.sofOkCount = 98;
    fields.sofErrorCount = 2;
    fields.collisionCount = 1;
    EXPECT_EQ(BuildReport(1, fields, false), talvex::testing::ExampleReport());
    // The opposite direction: decoding the example frame must give back the same fields, so
    // builder and decoder cannot drift apart unnoticed.
    EXPECT_EQ(talvex::report::DecodeReport(talvex::testing::ExampleReport().data()), fields);
    fields.paTemp = -3;  // signed, low byte first
    const Bytes negative = BuildReport(1, fields, false);
    // -3 as 16 bits is 0xFFFD, so byte 12 holds FD and byte 13 holds FF.
    EXPECT_EQ(Bytes(negative.begin() + 12, negative.begin() + 14), Hex("FD FF"));
}

TEST(ReaderModel, SettingsRoundTrip) {
    // One model takes all the requests, so the final checks also show that no setting disturbs
    // another.
    ReaderModel model;
    AnswerTo(model, Request(1, cmd::kSetAlarm, {2, 0x50, 0xB4}));
    const Bytes alarm = AnswerTo(model, Request(1, cmd::kGetAlarm));
    ASSERT_EQ(alarm.size(), 17u);
    // The payload starts at byte 10, in the order in which it was set. The extra parentheses keep
    // the macro from splitting the list at its commas.
    EXPECT_EQ(Bytes(alarm.begin() + 10, alarm.begin() + 13), (Bytes{2, 0x50, 0xB4}));

    // The first byte is fwtMs. The other two are nrtUs, low byte first: 0x01F4 = 500.
    AnswerTo(model, Request(1, cmd::kSetTiming, {3, 0xF4, 0x01}));
    AnswerTo(model, Request(1, cmd::kSetModDepth, {1}));
    AnswerTo(model, Request(1, cmd::kAntenna, {9, 8, 7, 6, 5, 4}, 2));
    // The same command code in its other form, one byte per antenna: five bytes make the count 5,
    // and the 1 at position 3 makes the index 3. Mode and pattern from the line above must stay.
    AnswerTo(model, Request(1, cmd::kAntenna, {0, 0, 0, 1, 0}));
    AnswerTo(model, Request(1, cmd::kConfigSystem, {2, 1, 0, 0x17, 1, 1}));
    AnswerTo(model, Request(1, cmd::kControlRf, {0, 0}));
    const ReaderState& s = model.State();
    EXPECT_EQ(s.fwtMs, 3);
    EXPECT_EQ(s.nrtUs, 500);
    EXPECT_EQ(s.modDepth, 1);
    EXPECT_EQ(s.antennaMode, 2);
    EXPECT_EQ(s.antennaPattern[0], 9);
    EXPECT_EQ(s.antennaCount, 5);
    EXPECT_EQ(s.antennaIndex, 3);
    EXPECT_EQ(s.systemConfig[3], 0x17);
    EXPECT_EQ(s.rf, RfState::Off);
}

TEST(ReaderModel, TagBlocksRoundTrip) {
    ReaderModel model;
    const Bytes written = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    const Bytes w = AnswerTo(
        model, Request(1, cmd::kWriteBlocks, TagParams(kFirstUid, Cat({{5, 2}, written}))));
    EXPECT_EQ(StatusOf(w), kStatusOk);
    // Starts one block before the written ones: block 4 fills bytes 10 to 13, so the data of
    // blocks 5 and 6 begins at byte 14.
    const Bytes r = AnswerTo(model, Request(1, cmd::kReadBlocks, TagParams(kFirstUid, {4, 3})));
    ASSERT_EQ(r.size(), 14u + 12);
    EXPECT_EQ(Bytes(r.begin() + 14, r.begin() + 22), written);
    // The status follows the data, so its place depends on the number of blocks read: 10 + 3 * 4 =
    // 22.
    EXPECT_EQ(r[10 + 12], kStatusOk);
}

TEST(ReaderModel, CardBlocksAndValuesRoundTrip) {
    ReaderModel model;
    Bytes blocks(32);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<uint8_t>(0xC0 + i);
    // Two blocks of 16 bytes, numbers 6 and 7, in a single request.
    const Bytes w =
        AnswerTo(model, CardRequest(1, cmd::kCardWriteBlocks, kFirstCard, Cat({{6, 2}, blocks})));
    EXPECT_EQ(w[10], 2);  // count, then the status at 11
    EXPECT_EQ(w[11], kStatusOk);
    const Bytes r = AnswerTo(model, CardRequest(1, cmd::kCardReadBlocks, kFirstCard, {6, 2}));
    ASSERT_EQ(r.size(), 15u + 32);
    EXPECT_EQ(r[10], 2);
    // The count at byte 10 pushes the data to byte 11, and 32 bytes end before byte 43.
    EXPECT_EQ(Bytes(r.begin() + 11, r.begin() + 43), blocks);

    // -1 with byte 7 in block 9 of the second card; block 9 of the first card stays 0.
    AnswerTo(model,
             CardRequest(1, cmd::kCardWriteValue, kSecondCard, {9, 0xFF, 0xFF, 0xFF, 0xFF, 7}));
    const Bytes v = AnswerTo(model, CardRequest(1, cmd::kCardReadValue, kSecondCard, {9}));
    // Four bytes of value, the extra byte 7, then the status 0 at byte 15.
    EXPECT_EQ(Bytes(v.begin() + 10, v.begin() + 16), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 7, 0}));
    // The same block number on the other card must be untouched, which shows that each card has
    // its own memory.
    const Bytes other = AnswerTo(model, CardRequest(1, cmd::kCardReadValue, kFirstCard, {9}));
    EXPECT_EQ(Bytes(other.begin() + 10, other.begin() + 16), (Bytes{0, 0, 0, 0, 0, 0}));
}

TEST(ReaderModel, ListsTagsAndCardsWhereTheHostLooks) {
    ReaderModel model;
    const Bytes inv = AnswerTo(model, Request(1, cmd::kInventory, {0}));
    EXPECT_EQ(inv[2], 11 + 3 * 9);  // entries = (L - 11) / 9
    // Entries start at byte 10, and the UID stands there in the same byte order as in a request.
    EXPECT_EQ(Bytes(inv.begin() + 10, inv.begin() + 18), TagParams(kFirstUid));
    const Bytes cards = AnswerTo(model, Request(1, cmd::kListCards, {0}));
    EXPECT_EQ(cards[10], 2);
    EXPECT_EQ(Bytes(cards.begin() + 14, cards.begin() + 18),
              Bytes(kFirstCard.begin(), kFirstCard.end()));
    // Entries start at byte 11 with the ID three bytes in, at 14. An entry is 13 bytes long, so
    // the next ID is at 27.
    EXPECT_EQ(Bytes(cards.begin() + 27, cards.begin() + 31),
              Bytes(kSecondCard.begin(), kSecondCard.end()));
}

TEST(ReaderModel, RefusalsPutTheStatusWhereTheHostReadsIt) {
    const std::array<uint8_t, 8> unknown = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::array<uint8_t, 4> noCard = {9, 9, 9, 9};
    // The host looks for the status where a good answer would have it, so a refused tag read of
    // three blocks still carries 12 bytes before it. A refused card read has no data, and its
    // status comes right after the count, at 11. The bad ranges begin inside the memory and run
    // past its end: two blocks from 27 reach 28, eight from 60 reach 67.
    struct Case {
        Bytes request;
        size_t statusPos;
        uint8_t status;
    } cases[] = {
        {Request(1, cmd::kReadBlocks, TagParams(unknown, {0, 3})), 10 + 12, kStatusNoTag},
        {Request(1, cmd::kReadBlocks, TagParams(kFirstUid, {27, 2})), 10 + 8, kStatusBadBlock},
        {Request(1, cmd::kTagCmd25, TagParams(unknown)), 10, kStatusNoTag},
        {CardRequest(1, cmd::kCardWriteBlocks, noCard, Cat({{1, 1}, kBlock16})), 11, kStatusNoTag},
        {CardRequest(1, cmd::kCardReadValue, noCard, {1}), 15, kStatusNoTag},
        {CardRequest(1, cmd::kCardReadBlocks, kFirstCard, {60, 8}), 11, kStatusBadBlock},
        {Request(1, 0x42, {0}), 10, kStatusBadRequest},
        {Request(1, cmd::kSetAlarm, {1}), 10, kStatusBadRequest},
    };
    for (const Case& c : cases) {
        ReaderModel model;
        const Bytes a = AnswerTo(model, c.request);
        // The status is followed by three more bytes, one and the CRC, so this also proves that
        // the status is where the tail begins. It has to be an ASSERT, because the next line
        // indexes the frame.
        ASSERT_EQ(a.size(), c.statusPos + 4) << int(c.request[7]);
        EXPECT_EQ(a[c.statusPos], c.status) << int(c.request[7]);
    }
}

TEST(ReaderModel, WithRfOffNoTagOrCardIsInTheField) {
    ReaderModel model;
    AnswerTo(model, Request(1, cmd::kControlRf, {0, 0}));
    // No entries at all: a bare 14-byte answer, not an error.
    EXPECT_EQ(AnswerTo(model, Request(1, cmd::kInventory, {0})).size(), 14u);
    EXPECT_EQ(StatusOf(AnswerTo(model, Request(1, cmd::kTagCmd27, TagParams(kFirstUid)))),
              kStatusNoTag);
    // The list of cards says the same through its count byte, which is 0.
    EXPECT_EQ(AnswerTo(model, Request(1, cmd::kListCards, {0}))[10], 0);
}

TEST(ReaderModel, FailingStatusRefusesEveryCommandAndChangesNothing) {
    Options options;
    options.failingStatus = 0x05;
    ReaderModel model(options);
    // All rows go through one model, including those that would start the test or set the B20
    // alarm to 70, so the two checks after the loop would notice a refused command that took
    // effect anyway.
    for (const AnswerCase& c : kCommands) {
        const Bytes a = AnswerTo(model, c.request);
        EXPECT_TRUE(IsAnswer(a, 1, c.code)) << c.name;
        EXPECT_EQ(StatusOf(a), 0x05) << c.name;
    }
    EXPECT_FALSE(model.TestRunning());
    EXPECT_EQ(model.State().b20Alarm, DefaultReaderState().b20Alarm);
}

TEST(ReaderModel, AnswersOnlyValidRequestsToItsOwnAddress) {
    Options options;
    // Two different bytes, so an address read in the wrong byte order would not match.
    options.address = 0x0102;
    ReaderModel model(options);
    Bytes corrupted = Request(0x0102, cmd::kGetAlarm);
    // Without parameters the CRC starts at byte 9, so this breaks the checksum and leaves the
    // content whole.
    corrupted[9] ^= 0x01;
    Bytes answerForm = Request(0x0102, cmd::kGetAlarm);
    answerForm[7] = 0x1F;
    // Sealed again so that the CRC is right, and the answer mark in byte 7 is the one reason to
    // ignore the frame.
    talvex::frame::SealCrc(answerForm.data(), static_cast<int32_t>(answerForm.size()));
    EXPECT_TRUE(model.Feed(corrupted).empty());
    EXPECT_TRUE(model.Feed(Request(1, cmd::kGetAlarm)).empty());
    EXPECT_TRUE(model.Feed(answerForm).empty());
    EXPECT_EQ(model.ReceivedRequests().size(), 1u);  // the one to address 1
    EXPECT_TRUE(IsAnswer(AnswerTo(model, Request(0x0102, cmd::kGetAlarm)), 0x0102, cmd::kGetAlarm));
}

TEST(ReaderModel, SplitAnywhereWithNoiseGivesTheSameAnswers) {
    // Noise between frames, a stray "~U" whose length points far beyond, a bad frame.
    Bytes bad = Request(1, cmd::kSetModDepth, {1});
    bad[10] ^= 0x40;
    // The stray header claims 0xF0 = 240, a frame of 243 bytes and longer than the whole stream. A
    // model that waited for it would swallow the requests behind it.
    const Bytes stream = Cat({{0x00, 0x7E, 0x13},
                              Request(1, cmd::kGetAlarm),
                              {0x7E, 0x55, 0xF0, 0x7E},
                              bad,
                              Request(1, cmd::kRunTest, {1}),
                              {0xFF, 0x55},
                              Request(1, cmd::kF5, {0})});
    ReaderModel whole;
    const std::vector<Bytes> expected = whole.Feed(stream);
    // GetAlarm, RunTest and F5 are answered; the damaged SetModDepth is not.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[2][8], cmd::kF5);
    // Runs from 0 to the full size, so an empty first or second part is covered too. Each cut gets
    // a new model, since leftover bytes would carry over.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        ReaderModel model;
        std::vector<Bytes> got = model.Feed(stream.data(), cut);
        for (const Bytes& a : model.Feed(stream.data() + cut, stream.size() - cut)) {
            got.push_back(a);
        }
        EXPECT_EQ(got, expected) << "cut at " << cut;
    }
    // The hardest split: every frame has to be put together from single bytes.
    ReaderModel bytewise;
    std::vector<Bytes> got;
    for (uint8_t b : stream) {
        for (const Bytes& a : bytewise.Feed(&b, 1)) got.push_back(a);
    }
    EXPECT_EQ(got, expected);
}

TEST(ReaderModel, ReportsCountUpAndStayPlausible) {
    Options options;
    options.badCrcEveryN = 4;
    ReaderModel model(options);
    uint32_t lastUidOk = 0;
    // Indexed by channel number, 1 or 2; element 0 stays unused.
    bool sawChannel[3] = {};
    for (uint32_t i = 1; i <= 40; ++i) {
        // The argument is the time in seconds, here 20 reports per second.
        const Bytes r = model.NextReport(i * 0.05);
        ASSERT_EQ(r.size(), 42u);
        EXPECT_EQ(r[7], 0x1F);
        EXPECT_EQ(r[8], cmd::kReport);
        int32_t offset = 0;
        // Each fourth report has a bad CRC and must not be found as a frame. Its counter still
        // moves on, as the next check shows.
        EXPECT_EQ(CReader::FindFrame(r.data(), 42, &offset), i % 4 != 0) << i;
        EXPECT_EQ(Get32(r, talvex::report::kInventoryCountPos), i);
        const uint32_t uidOk = Get32(r, talvex::report::kUidOkCountPos);
        EXPECT_GE(uidOk, lastUidOk);
        lastUidOk = uidOk;
        const uint8_t channel = r[talvex::report::kChannelPos];
        // Guards the array index below, so it has to stop the test.
        ASSERT_TRUE(channel == 1 || channel == 2);
        sawChannel[channel] = true;
        EXPECT_NEAR(r[talvex::report::kB20TempPos], 25, 2);
    }
    EXPECT_TRUE(sawChannel[1] && sawChannel[2]);  // automatic selection switches
    EXPECT_GT(lastUidOk, 30u);                    // about 95 % of 40
}

TEST(ReaderModel, SuccessRateChannelAndPaTemperatureFollowTheSettings) {
    Options options;
    options.uidSuccessRate = 1.0;
    ReaderModel model(options);
    AnswerTo(model, Request(1, cmd::kSetAlarm, {2, 60, 80}));
    Bytes r;
    for (int i = 1; i <= 20; ++i) r = model.NextReport(i * 30.0);  // ten minutes, RF on
    // At a success rate of 1.0 no read fails, so the counter equals the number of reports.
    EXPECT_EQ(Get32(r, talvex::report::kUidOkCountPos), 20u);
    EXPECT_EQ(r[talvex::report::kChannelPos], 2);
    // The bytes are joined low first, and the cast to 16 bits restores the sign.
    const int16_t warm = static_cast<int16_t>(r[12] | (r[13] << 8));
    EXPECT_GT(warm, 40);
    AnswerTo(model, Request(1, cmd::kControlRf, {0, 0}));
    // The time runs on from 630 to 1200 s instead of starting over, which gives the PA ten minutes
    // to cool down.
    for (int i = 21; i <= 40; ++i) r = model.NextReport(i * 30.0);
    const int16_t cool = static_cast<int16_t>(r[12] | (r[13] << 8));
    EXPECT_LT(cool, 30);
    EXPECT_EQ(Get32(r, talvex::report::kUidOkCountPos), 20u);  // nothing read with RF off
}

TEST(ReaderModel, AnyRequestGetsOneValidAnswerOrNone) {
    // Every code with parameters of every length up to 60 random bytes; the sanitizer build
    // watches the reads.
    std::mt19937 random(4);
    // Kept for all 256 * 61 = 15616 requests, so random settings pile up and later commands meet a
    // model in odd states.
    ReaderModel model;
    for (int code = 0; code < 256; ++code) {
        for (int length = 0; length <= 60; ++length) {
            Bytes params(static_cast<size_t>(length));
            for (uint8_t& b : params) b = static_cast<uint8_t>(random());
            const Bytes request =
                Request(1, static_cast<uint8_t>(code), params, static_cast<uint8_t>(length % 3));
            const std::vector<Bytes> answers = model.Feed(request);
            // 0x1F in the command byte marks an answer, and the model does not reply to those.
            if (code == 0x1F) {
                EXPECT_TRUE(answers.empty());
                continue;
            }
            // Malformed parameters are no reason for silence: such a request is answered as well,
            // possibly with an error status.
            ASSERT_EQ(answers.size(), 1u) << code << " " << length;
            const Bytes& a = answers[0];
            ASSERT_LE(a.size(), 255u);
            EXPECT_TRUE(IsAnswer(a, 1, static_cast<uint8_t>(code))) << code << " " << length;
        }
    }
}

TEST(ReaderModel, ListenTrafficComesFromItsAddress) {
    Options options;
    options.address = 3;
    ReaderModel model(options);
    // Built without any request, as the reader would send it unasked.
    const Bytes a = model.Cmd55Answer();
    EXPECT_TRUE(IsAnswer(a, 3, cmd::kListen55));
    EXPECT_EQ(a[10], 3);  // tags in the field
    // After the count at byte 10 comes the first UID alone, in the same byte order as in a
    // request.
    EXPECT_EQ(Bytes(a.begin() + 11, a.begin() + 19), TagParams(kFirstUid));
}

}  // namespace
