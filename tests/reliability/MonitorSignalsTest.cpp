// talvexctl monitor under the signals that end a process before it can clean up: its rows into
// a pipe whose reader has gone (SIGPIPE), past the file size limit (SIGXFSZ), and a hang-up
// while started under nohup. Each time the test on the reader is stopped.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "LineDevices.h"
#include "SequenceFrames.h"
#include "Usage.h"

namespace talvex::reliability {
namespace {

using talvex::testing::ChildExit;
using talvex::testing::ChildProcess;

using namespace std::chrono_literals;

// talvexctl monitor on the device, started by bash after the shell code before, its rows going
// where after sends them; without after, bash execs it (signals then reach the monitor).
ChildProcess MonitorVia(const SimDevice& device, const std::string& before,
                        const std::string& after) {
    const std::string run = (after.empty() ? "exec " : "") + std::string(TALVEXCTL_PATH);
    return ChildProcess({"/bin/bash", "-c", before + "; " + run + " \"$@\" " + after, "bash",
                         "--port", device.Path(), "--baud", "115200", "monitor"});
}

// The requests end with the stop sequence (test stop, configuration 0, RF reset).
bool TestStopped(SimDevice& device) {
    using namespace talvex::testing;
    const std::vector<std::string> stop{kRunTest0, kConfigSystem0, kControlRfReset};
    return WaitUntil(
        [&] {
            const std::vector<std::string> sent = HexFrames(device.Server().ReceivedRequests());
            return sent.size() >= stop.size() &&
                   std::equal(stop.begin(), stop.end(), sent.end() - stop.size());
        },
        2.0);
}

TEST(MonitorSignals, AFailedWriteEndsTheMonitorWithTheTestStopped) {
    char folder[] = "/tmp/talvex-monitor-signals-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/rows.csv";
    struct Case {
        const char* name;
        std::string before, after;
    };
    // The monitor's own status is echoed last on stderr: bash's, not head's.
    const Case cases[] = {
        {"reader of the pipe gone", "true",
         "| head -c 300 > /dev/null; echo status=${PIPESTATUS[0]} >&2"},
        {"file size limit", "ulimit -f 8", "> " + file + "; echo status=$? >&2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options;
        options.reportsPerSecond = 100;
        SimDevice device(options);
        ASSERT_TRUE(device.Start());
        ChildProcess monitor = MonitorVia(device, c.before, c.after);
        const ChildExit exit = monitor.Wait(30s);
        ASSERT_FALSE(exit.timedOut);
        const size_t at = exit.err.rfind("status=");
        ASSERT_NE(at, std::string::npos) << exit.err;
        const int status = std::atoi(exit.err.c_str() + at + 7);
        EXPECT_LT(status, 128) << "ended by a signal: " << exit.err;
        EXPECT_TRUE(TestStopped(device)) << exit.err;
    }
    std::remove(file.c_str());
    rmdir(folder);
}

TEST(MonitorSignals, StartedUnderNohupAHangUpLeavesItRunning) {
    sim::Options options;
    options.reportsPerSecond = 20;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    ChildProcess monitor = MonitorVia(device, "trap '' HUP", "");
    ASSERT_TRUE(WaitUntil([&] { return device.Server().ReportsSent() >= 5; }, 10.0));
    monitor.Signal(SIGHUP);
    const uint32_t sent = device.Server().ReportsSent();
    ASSERT_TRUE(WaitUntil([&] { return device.Server().ReportsSent() >= sent + 40; }, 10.0));
    EXPECT_TRUE(device.Server().TestRunning());
    monitor.Signal(SIGTERM);
    const ChildExit exit = monitor.Wait(20s);
    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_TRUE(TestStopped(device)) << exit.err;
}

}  // namespace
}  // namespace talvex::reliability
