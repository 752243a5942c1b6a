// A port that another process holds: opening it fails cleanly, in the protocol module and in
// talvexctl, and succeeds once the other process has let go.

#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "ChildProcess.h"
#include "LineDevices.h"
#include "Reader.h"
#include "Usage.h"

namespace talvex::reliability {
namespace {

using talvex::testing::ChildExit;
using talvex::testing::ChildProcess;

using namespace std::chrono_literals;

constexpr const char* kBaud = "115200";

TEST(PortHeld, OpenFailsCleanlyWhileAnotherProcessHoldsThePort) {
    SimDevice device({});
    ASSERT_TRUE(device.Start());
    ChildProcess holder(
        {TALVEXCTL_PATH, "--port", device.Path(), "--baud", kBaud, "monitor", "--duration", "20"});
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(WaitUntil([&] { return device.Server().TestRunning(); }, 10.0));

    const CReader reader;
    EXPECT_EQ(reader.OpenPort(device.Path().c_str(), kBaud), nullptr);
    ChildProcess second({TALVEXCTL_PATH, "--port", device.Path(), "--baud", kBaud, "get-alarm"});
    const ChildExit refused = second.Wait(10s);
    EXPECT_FALSE(refused.timedOut);
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_NE(refused.err.find(device.Path()), std::string::npos) << refused.err;

    holder.Signal(SIGINT);
    const ChildExit held = holder.Wait(10s);
    EXPECT_EQ(held.status, 0) << held.err;
    PortHandle port = reader.OpenPort(device.Path().c_str(), kBaud);
    EXPECT_NE(port, nullptr);
    reader.ClosePort(port);
}

}  // namespace
}  // namespace talvex::reliability
