// End to end: every CReader command against the simulated reader on a real pseudo-terminal,
// through the POSIX backend.

#include <gtest/gtest.h>

#include <cstring>

#include "PtyServer.h"
#include "Reader.h"
#include "SimTestSupport.h"

using namespace talvex::sim;
using namespace talvex::sim::testing;

namespace {

// Runs a CReader client against a PtyServer and checks both ends of the exchange: what each call
// returned and what the server recorded. The fixture starts a server with default options and
// opens its device at 115200 baud before a test, then closes the port and stops the server after
// it. A successful command returns the length of the answer frame, 14 when it carries just a
// status, and a failed one returns 0. The last test builds its own server because it needs another
// address and unasked traffic.
class PtyCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        port = reader.OpenPort(server.DevicePath().c_str(), "115200");
        ASSERT_NE(port, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when port may still be null. The client closes
        // first, while the server still holds the other end.
        if (port != nullptr) reader.ClosePort(port);
        server.Stop();
    }
    PtyServer server;
    CReader reader;
    PortHandle port = nullptr;
};

TEST_F(PtyCommands, MonitorAndControlCommandsSucceedAndChangeTheReader) {
    const uint8_t pattern[6] = {1, 0, 1, 0, 1, 0};
    EXPECT_EQ(reader.ConfigSystem(port, 1, 1), 14);
    EXPECT_EQ(reader.ControlRf(port, 1, 0), 14);
    EXPECT_EQ(reader.SetAlarm(port, 1, 2, 80, 300), 14);
    EXPECT_EQ(reader.SetModDepth(port, 1, 1), 14);
    EXPECT_EQ(reader.SetTiming(port, 1, 2, 500), 14);
    EXPECT_EQ(reader.ControlAntenna(port, 1, 2, pattern), 14);
    EXPECT_EQ(reader.SelectAntenna(port, 1, 8, 3), 14);
    uint8_t channel = 0;
    int32_t b20 = 0, pa = 0;
    // Three payload bytes on top of the usual 14 give 17. The PA alarm was set to 300, but one
    // byte travels, so 300 - 256 = 44 comes back.
    EXPECT_EQ(reader.GetAlarm(port, 1, &channel, &b20, &pa), 17);
    EXPECT_EQ(channel, 2);
    EXPECT_EQ(b20, 80);
    EXPECT_EQ(pa, 300 & 0xFF);
    EXPECT_EQ(reader.RunTest(port, 1, 0), 14);

    const ReaderState s = server.State();
    EXPECT_EQ(s.systemConfig[3], 0x17);
    EXPECT_EQ(s.rf, RfState::Off);
    EXPECT_EQ(s.modDepth, 1);
    EXPECT_EQ(s.nrtUs, 500);
    EXPECT_EQ(s.antennaMode, 2);
    EXPECT_EQ(s.antennaCount, 8);
    EXPECT_EQ(s.antennaIndex, 3);
    // One frame per call above: seven setters, GetAlarm and RunTest. A retry or an extra query
    // inside the client would raise the count.
    EXPECT_EQ(server.ReceivedRequests().size(), 9u);
    EXPECT_EQ(server.LineBaud(), 115200);
    EXPECT_GE(server.ClientFlushes(), 9u);  // every command discards its receive queue first
}

TEST_F(PtyCommands, TagCommandsFindWriteAndReadTheTags) {
    uint8_t count = 0;
    uint8_t uids[8 * 26] = {};
    // Each tag takes nine bytes in the answer, 3 * 9 = 27, while uids receives bare eight-byte
    // UIDs back to back.
    ASSERT_EQ(reader.Inventory(port, 1, &count, uids, sizeof uids), 14 + 27);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(0, std::memcmp(uids, kFirstUid.data(), 8));
    const uint8_t* uid = uids + 8;  // the second tag, as Inventory delivered it

    const uint8_t written[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(reader.WriteBlocks(port, 1, 3, 2, written, uid), 14);
    uint8_t data[12] = {};
    // Reads blocks 2 to 4, one more in front than was written. At four bytes a block, the data
    // written from block 3 on must appear at offset 4.
    EXPECT_EQ(reader.ReadBlocks(port, 1, 2, 3, data, sizeof data, uid), 14 + 12);
    EXPECT_EQ(0, std::memcmp(data + 4, written, 8));

    EXPECT_EQ(reader.TagCmd24(port, 1, 7, uid), 14);
    EXPECT_EQ(reader.TagCmd25(port, 1, uid), 14);
    EXPECT_EQ(reader.TagCmd26(port, 1, 7, uid), 14);
    EXPECT_EQ(reader.TagCmd27(port, 1, uid), 14);
    EXPECT_EQ(reader.TagCmd2C(port, 1, 9, uid), 14);
    // Each tag command overwrites the previous record, so just the last of the five is visible
    // here.
    EXPECT_EQ(server.State().tags[1].lastCommand, 0x2C);
    EXPECT_EQ(server.State().tags[1].lastValue, 9);

    const uint8_t absent[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // An unknown UID makes the command return 0, just as a missing answer does.
    EXPECT_EQ(reader.ReadBlocks(port, 1, 0, 1, data, sizeof data, absent), 0);
    EXPECT_EQ(reader.TagCmd25(port, 1, absent), 0);
}

TEST_F(PtyCommands, DeviceCommandsSucceed) {
    // Starts at a value that neither call should deliver, so an output left unwritten fails the
    // checks.
    uint8_t noAnswer = 9, status = 9;
    EXPECT_EQ(reader.ProbeF5(port, 1, &noAnswer), 15);
    EXPECT_EQ(noAnswer, 0);
    EXPECT_EQ(reader.GetF5Status(port, 1, &status), 15);
    EXPECT_EQ(status, 0x30);  // the device status 0x3C with its low nibble cleared
    EXPECT_EQ(reader.ConfigSystem12(port, 1), 14);
    EXPECT_EQ(server.State().systemConfig[0], 0x12);
    EXPECT_EQ(reader.ConfigSystem02(port, 1), 14);
    EXPECT_EQ(server.State().systemConfig[0], 0x02);

    uint8_t block[680];
    // The pattern repeats after 256 bytes, so data shifted by a few bytes would not match.
    for (int i = 0; i < 680; ++i) block[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(reader.SendDataBlock(port, 1, 1, 2, 3, 4, 5, block), 14);
    const ReaderState s = server.State();
    ASSERT_EQ(s.dataBlock.size(), 680u);
    EXPECT_EQ(0, std::memcmp(s.dataBlock.data(), block, 680));
    EXPECT_EQ(s.dataBlockParams[0], 1);
}

TEST_F(PtyCommands, CardCommandsRoundTrip) {
    uint8_t count = 0;
    uint8_t ids[4 * 18] = {};
    // A count byte makes the base 15, and each card adds 13 bytes, of which ids keeps the
    // four-byte ID.
    ASSERT_EQ(reader.ListCards(port, 1, &count, ids, sizeof ids), 15 + 26);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(0, std::memcmp(ids + 4, kSecondCard.data(), 4));
    const uint8_t* card = ids + 4;

    uint8_t blocks[32];
    for (int i = 0; i < 32; ++i) blocks[i] = static_cast<uint8_t>(0xA0 + i);
    // The block count goes in and comes back through n, so it is set again before the read.
    uint8_t n = 2;
    EXPECT_EQ(reader.CardWriteBlocks(port, 1, 4, &n, blocks, card, 0x60, kKey.data()), 15);
    EXPECT_EQ(n, 2);
    uint8_t got[32] = {};
    n = 2;
    EXPECT_EQ(reader.CardReadBlocks(port, 1, 4, &n, got, sizeof got, card, 0x60, kKey.data()),
              15 + 32);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(0, std::memcmp(got, blocks, 32));

    EXPECT_EQ(reader.CardWriteValue(port, 1, 8, 5, -1000, card, 0x60, kKey.data()), 14);
    uint8_t valueByte = 0;
    int32_t value = 0;
    // Four value bytes and the extra byte on top of 14 give 19. A negative value shows that the
    // sign survives the trip.
    EXPECT_EQ(reader.CardReadValue(port, 1, 8, &valueByte, &value, card, 0x60, kKey.data()), 19);
    EXPECT_EQ(value, -1000);
    EXPECT_EQ(valueByte, 5);
    // The arguments all differ, so two of them swapped on the way would show in the record below.
    EXPECT_EQ(reader.CardValueCmd(port, 1, 1, 8, 9, 250, card, 0x60, kKey.data()), 14);
    const CardValueCommand last = server.State().cards[1].lastValueCommand;
    EXPECT_EQ(last.block, 8);
    EXPECT_EQ(last.value, 250);
    EXPECT_EQ(last.valueByte, 1);
    EXPECT_EQ(last.extra, 9);
}

TEST_F(PtyCommands, ListenCmd55CollectsTheReadersAnswer) {
    uint8_t slots[2][talvex::frame::kBufferSize] = {};
    // Nothing on the line: no answer comes unasked from a healthy reader.
    EXPECT_EQ(reader.ListenCmd55(port, slots, 2), 0);
}

TEST(PtyCommandsElsewhere, OtherAddressGetsNoAnswerAndCmd55TrafficIsHeard) {
    Options options;
    options.address = 2;
    options.cmd55EveryMs = 100;
    PtyServer server(options);
    ASSERT_TRUE(server.Start());
    CReader reader;
    PortHandle port = reader.OpenPort(server.DevicePath().c_str(), "38400");
    ASSERT_NE(port, nullptr);
    // The reader has address 2, so a request to 1 stays unanswered. The periodic 0x55 frames may
    // arrive meanwhile and must not be taken for the answer.
    EXPECT_EQ(reader.RunTest(port, 1, 0), 0);
    uint8_t slots[2][talvex::frame::kBufferSize] = {};
    EXPECT_EQ(reader.ListenCmd55(port, slots, 2), 2);
    EXPECT_EQ(slots[1][0], 3);  // tags in the field, then the first UID in wire order
    EXPECT_EQ(slots[1][1], kFirstUid[7]);
    EXPECT_EQ(reader.RunTest(port, 2, 0), 14);
    EXPECT_EQ(server.LineBaud(), 38400);
    reader.ClosePort(port);
}

}  // namespace
