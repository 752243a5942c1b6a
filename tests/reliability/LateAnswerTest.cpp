// Answers that come after the read window: the command fails cleanly, and the late answer is
// taken neither by the next command nor by the report polls.

#include <gtest/gtest.h>

#include <thread>

#include "CommandCodes.h"
#include "LineDevices.h"
#include "Polling.h"
#include "Reader.h"
#include "Usage.h"

namespace talvex::reliability {
namespace {

constexpr const char* kBaud = "115200";
constexpr uint16_t kAddress = 1;
constexpr int kLateMs = 400;  // the 200 ms window ends after about 250 ms
constexpr int kPromptMs = 5;

TEST(LateAnswers, CommandsFailCleanlyAndNoneTakesAnotherOnesLateAnswer) {
    sim::Options options;
    options.answerDelayMs = kLateMs;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    const CReader reader;
    PortHandle port = reader.OpenPort(device.Path().c_str(), kBaud);
    ASSERT_NE(port, nullptr);

    const double t0 = NowSeconds();
    EXPECT_EQ(reader.SetModDepth(port, kAddress, 0), 0);
    EXPECT_LT(NowSeconds() - t0, 1.0);
    // The SetModDepth answer arrives during this command's window.
    uint8_t channel = 0xEE;
    int32_t b20 = -1;
    int32_t pa = -1;
    EXPECT_EQ(reader.GetAlarm(port, kAddress, &channel, &b20, &pa), 0);
    EXPECT_EQ(channel, 0xEE);
    EXPECT_EQ(b20, -1);
    EXPECT_EQ(pa, -1);
    // The GetAlarm answer arrives between polls: it is no report.
    std::this_thread::sleep_for(std::chrono::milliseconds(kLateMs));
    EXPECT_TRUE(PollFor(reader, port, 0.2).records.empty());
    reader.ClosePort(port);
}

// A reader that answers the first request late and the others at once; its GetAlarm answers
// carry the request's index as the channel selection, so each command shows whose answer it
// took.
TEST(LateAnswers, TheCommandAfterALateAnswerTakesItsOwn) {
    RawPty pty;
    ASSERT_TRUE(pty.Ok());
    int index = 0;
    ScriptedReader scripted(
        pty, [](int i) { return i == 0 ? kLateMs : kPromptMs; },
        [&index](const Bytes& request) {
            const uint8_t code = request[frame::kCodePos];
            const auto i = static_cast<uint8_t>(index++);
            return code == cmd::kGetAlarm ? AnswerFrame(code, {i, 80, 180, 0x00, 0x00})
                                          : AnswerFrame(code, {0x00, 0x00});
        });
    const CReader reader;
    PortHandle port = reader.OpenPort(pty.SlavePath().c_str(), kBaud);
    ASSERT_NE(port, nullptr);

    EXPECT_EQ(reader.SetModDepth(port, kAddress, 1), 0) << "its answer comes too late";
    for (uint8_t expected = 1; expected <= 3; ++expected) {
        uint8_t channel = 0xEE;
        int32_t b20 = -1;
        int32_t pa = -1;
        EXPECT_GT(reader.GetAlarm(port, kAddress, &channel, &b20, &pa), 0);
        EXPECT_EQ(channel, expected);
        EXPECT_EQ(b20, 80);
        EXPECT_EQ(pa, 180);
    }
    EXPECT_EQ(scripted.Requests(), 4);
    reader.ClosePort(port);
}

}  // namespace
}  // namespace talvex::reliability
