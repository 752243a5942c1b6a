// The device vanishes mid-test (a USB adapter pulled): polls and commands fail quietly, without
// spinning the CPU, the port closes, and it opens again once the device is back.

#include <gtest/gtest.h>

#include <cstdio>

#include "LineDevices.h"
#include "Polling.h"
#include "Reader.h"
#include "Usage.h"

namespace talvex::reliability {
namespace {

constexpr const char* kBaud = "115200";
constexpr uint16_t kAddress = 1;
const double kVanishedSeconds = SecondsFromEnvironment("TALVEX_VANISH_SECONDS", 2.0);
// A spinning poll would use a whole core; waiting in the OS uses next to nothing. The bound is
// loose for a loaded machine.
constexpr double kMaxCpuShare = 0.05;

TEST(DeviceVanish, PollsAndCommandsFailQuietlyThenTheDeviceOpensAgain) {
    sim::Options options;
    options.reportsPerSecond = 100;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    const CReader reader;
    PortHandle port = reader.OpenPort(device.Path().c_str(), kBaud);
    ASSERT_NE(port, nullptr);
    ASSERT_GT(reader.ConfigSystem(port, kAddress, 1), 0);
    ASSERT_GT(reader.RunTest(port, kAddress, 1), 0);
    ASSERT_FALSE(PollFor(reader, port, 0.8).records.empty());

    device.Server().HangUp();
    const PollRun vanished = PollFor(reader, port, kVanishedSeconds);
    EXPECT_TRUE(vanished.records.empty());
    EXPECT_LT(vanished.cpuSeconds, kMaxCpuShare * vanished.wallSeconds)
        << vanished.cpuSeconds << " s CPU in " << vanished.wallSeconds << " s";
    EXPECT_LT(vanished.longestPollSeconds, 1.0);
    std::printf("[figures] reader, device gone: %d polls, %.4f s CPU in %.2f s, longest %.3f s\n",
                vanished.polls, vanished.cpuSeconds, vanished.wallSeconds,
                vanished.longestPollSeconds);

    uint8_t channel = 0xEE;
    int32_t b20 = -1;
    int32_t pa = -1;
    const double cpu0 = ThreadCpuSeconds();
    EXPECT_EQ(reader.GetAlarm(port, kAddress, &channel, &b20, &pa), 0);
    EXPECT_EQ(reader.RunTest(port, kAddress, 0), 0);
    EXPECT_LT(ThreadCpuSeconds() - cpu0, 0.1);
    EXPECT_EQ(channel, 0xEE);
    EXPECT_EQ(b20, -1);
    reader.ClosePort(port);
    EXPECT_EQ(reader.OpenPort(device.Path().c_str(), kBaud), nullptr) << "the device is gone";

    ASSERT_TRUE(device.Server().ComeBack());
    port = reader.OpenPort(device.Path().c_str(), kBaud);
    ASSERT_NE(port, nullptr);
    EXPECT_GT(reader.RunTest(port, kAddress, 1), 0);
    EXPECT_FALSE(PollFor(reader, port, 0.8).records.empty());
    EXPECT_GT(reader.RunTest(port, kAddress, 0), 0);
    reader.ClosePort(port);
}

}  // namespace
}  // namespace talvex::reliability
