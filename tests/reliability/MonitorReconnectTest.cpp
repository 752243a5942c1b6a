// talvexctl monitor --reconnect when what comes back is not a healthy reader: one that refuses
// the start sequence is judged as at a first start (the step named, the waiting goes on), and a
// line that trickles a byte every 40 ms holds an attempt no longer than a command without an
// answer, so that a stop request ends the monitor at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <thread>

#include "ChildProcess.h"
#include "LineDevices.h"
#include "Usage.h"

namespace talvex::reliability {
namespace {

using talvex::testing::ChildExit;
using talvex::testing::ChildProcess;

using namespace std::chrono_literals;

constexpr uint8_t kRefusedStatus = 5;

TEST(MonitorReconnect, WhatComesBackIsJudgedAsAtTheFirstStartAndStopsAtOnce) {
    struct Case {
        const char* name;
        bool trickling;  // else a reader that refuses every command
    };
    for (const Case c : {Case{"refusing reader", false}, Case{"trickling line", true}}) {
        SCOPED_TRACE(c.name);
        sim::Options healthyOptions;
        healthyOptions.reportsPerSecond = 50;
        SimDevice healthy(healthyOptions);
        ASSERT_TRUE(healthy.Start());
        sim::Options refusingOptions;
        refusingOptions.failingStatus = kRefusedStatus;
        SimDevice refusing(refusingOptions);
        ASSERT_TRUE(refusing.Start());
        RawPty line;
        ASSERT_TRUE(line.Ok());
        SwappedLink link;
        link.PointAt(healthy.Path());
        ChildProcess monitor(
            {TALVEXCTL_PATH, "--port", link.Path(), "--baud", "115200", "monitor", "--reconnect"});
        ASSERT_TRUE(WaitUntil([&] { return healthy.Server().ReportsSent() >= 20; }, 10.0));
        link.PointAt(c.trickling ? line.SlavePath() : refusing.Path());
        std::optional<Trickle> trickle;
        if (c.trickling) trickle.emplace(line);
        healthy.Server().HangUp();
        // The hang-up noticed, then two or three attempts.
        std::this_thread::sleep_for(3500ms);
        const double stopAt = NowSeconds();
        monitor.Signal(SIGTERM);
        const ChildExit exit = monitor.Wait(60s);
        const double stopSeconds = NowSeconds() - stopAt;
        ASSERT_FALSE(exit.timedOut);
        EXPECT_EQ(exit.status, 0) << exit.err;
        EXPECT_EQ(exit.err.find("is back"), std::string::npos) << exit.err;
        EXPECT_LT(stopSeconds, 1.0) << exit.err;
        if (!c.trickling) {
            const std::string said = "the reader refused config-system 1 (answer status 0x05)\n";
            const size_t at = exit.err.find(said);
            EXPECT_NE(at, std::string::npos) << exit.err;
            EXPECT_EQ(exit.err.find(said, at + 1), std::string::npos) << "said once";
            EXPECT_NE(
                exit.err.find("the port opened again but the test did not start; still waiting"),
                std::string::npos)
                << exit.err;
            EXPECT_GE(refusing.Server().ReceivedRequests().size(), 2u) << "attempted again";
        }
        std::printf("[figures] monitor --reconnect, %s: SIGTERM to exit %.3f s\n", c.name,
                    stopSeconds);
    }
}

}  // namespace
}  // namespace talvex::reliability
