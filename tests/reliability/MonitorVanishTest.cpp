// talvexctl monitor when the device vanishes mid-test: it ends with a clear message and status 1
// within a few polls, having written every report it received, with no gap; with --reconnect it
// waits for the device, asleep, and goes on once it is back.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "LineDevices.h"
#include "Usage.h"

namespace talvex::reliability {
namespace {

using talvex::testing::ChildExit;
using talvex::testing::ChildProcess;

using namespace std::chrono_literals;

constexpr int kInventoryColumn = 4;  // of the CSV rows

std::vector<long long> InventoryCounts(const std::string& csv) {
    std::vector<long long> counts;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i <= kInventoryColumn; ++i) std::getline(fields, field, ',');
        counts.push_back(std::stoll(field));
    }
    return counts;
}

TEST(MonitorVanish, EndsWithAClearMessageHavingWrittenEveryReportItGot) {
    sim::Options options;
    options.reportsPerSecond = 100;
    options.hangUpAfterMs = 2000;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    ChildProcess monitor({TALVEXCTL_PATH, "--port", device.Path(), "--baud", "115200", "monitor"});
    const ChildExit exit = monitor.Wait(20s);
    ASSERT_FALSE(exit.timedOut) << "monitor did not notice the device had gone";
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(exit.err.find("device has gone"), std::string::npos) << exit.err;

    const std::vector<long long> counts = InventoryCounts(exit.out);
    ASSERT_GT(counts.size(), 20u);
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[i - 1] + 1);
    EXPECT_NE(exit.err.find(std::to_string(counts.size()) + " reports written"), std::string::npos)
        << exit.err;
    const uint32_t sent = device.Server().ReportsSent();
    EXPECT_LE(counts.size(), sent);
    // What was on its way when the device vanished (at most a poll's worth) is lost with it.
    EXPECT_GE(counts.size() + 10, sent) << "sent " << sent;
    std::printf("[figures] monitor, device gone: status %d, %zu rows of %u sent\n", exit.status,
                counts.size(), sent);
}

// Start sequence requests by their command code at position 7 (ConfigSystem 0xF4, ControlRf
// 0xF0, RunTest 0x05), and how often RunTest 1 went out.
size_t RunTestStarts(const std::vector<std::vector<uint8_t>>& requests) {
    size_t starts = 0;
    for (const auto& r : requests) starts += r.size() == 12 && r[7] == 0x05 && r[9] == 0x01;
    return starts;
}

TEST(MonitorVanish, WithReconnectItWaitsForTheDeviceAndGoesOnAppending) {
    sim::Options options;
    options.reportsPerSecond = 100;
    options.hangUpAfterMs = 1500;
    options.comeBackAfterMs = 2500;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    ChildProcess monitor({TALVEXCTL_PATH, "--port", device.Path(), "--baud", "115200", "monitor",
                          "--reconnect", "--duration", "7"});
    const ChildExit exit = monitor.Wait(30s);
    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.status, 0) << exit.err;
    // Each event line stamped with the host's time, as the rows are.
    const std::string stamp = R"(talvexctl: monitor: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z: )";
    std::smatch went, back, summary;
    ASSERT_TRUE(std::regex_search(
        exit.err, went,
        std::regex(stamp + "reads from the port fail, the device has gone; waiting for it to "
                           "come back\n")))
        << exit.err;
    ASSERT_TRUE(std::regex_search(exit.err, back,
                                  std::regex(stamp + "the device is back, the test runs again\n")))
        << exit.err;
    EXPECT_LT(went.position(), back.position());
    // Away for 2.5 s: the summary counts the reconnect and about that long without data.
    ASSERT_TRUE(std::regex_search(exit.err, summary,
                                  std::regex(R"(, 1 reconnect, (\d+\.\d) s without data, )")))
        << exit.err;
    const double withoutData = std::stod(summary[1]);
    EXPECT_GE(withoutData, 2.0) << exit.err;
    EXPECT_LE(withoutData, 5.0) << exit.err;
    EXPECT_EQ(RunTestStarts(device.Server().ReceivedRequests()), 2u);

    // Rows before and after the gap, each run without a gap of its own.
    const std::vector<long long> counts = InventoryCounts(exit.out);
    size_t gaps = 0;
    for (size_t i = 1; i < counts.size(); ++i) gaps += counts[i] != counts[i - 1] + 1;
    EXPECT_LE(gaps, 1u);
    EXPECT_GT(counts.size(), 200u) << "about 1.5 s and 3 s at 100 reports/s";
    EXPECT_NE(exit.err.find(std::to_string(counts.size()) + " rows written"), std::string::npos)
        << exit.err;
    std::printf("[figures] monitor --reconnect: %zu rows, %zu gap(s), %.3f s CPU\n", counts.size(),
                gaps, exit.cpuSeconds);
}

TEST(MonitorVanish, WithReconnectAPortAbsentAtTheStartIsWaitedFor) {
    sim::Options options;
    options.reportsPerSecond = 100;
    SimDevice device(options);  // its link appears only once it starts
    const std::vector<std::string> argv = {TALVEXCTL_PATH, "--port", device.Path(),
                                           "--baud",       "115200", "monitor"};
    // Without --reconnect the absent port ends the run at once, as before.
    ChildProcess plain(argv);
    const ChildExit refused = plain.Wait(20s);
    EXPECT_EQ(refused.status, 3) << refused.err;

    std::vector<std::string> waiting = argv;
    waiting.insert(waiting.end(), {"--reconnect", "--duration", "4"});
    ChildProcess monitor(waiting);
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(device.Start());
    const ChildExit exit = monitor.Wait(30s);
    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_NE(exit.err.find("No such file or directory; waiting for it to appear\n"),
              std::string::npos)
        << exit.err;
    EXPECT_NE(exit.err.find("the port has opened, the test runs\n"), std::string::npos) << exit.err;
    EXPECT_EQ(RunTestStarts(device.Server().ReceivedRequests()), 1u);
    const std::vector<long long> counts = InventoryCounts(exit.out);
    EXPECT_GT(counts.size(), 50u) << "about 2 s at 100 reports/s";
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[i - 1] + 1);
}

TEST(MonitorVanish, WaitingForTheDeviceTakesNoCpuAndEndsOnAStopRequest) {
    sim::Options options;
    options.hangUpAfterMs = 1000;  // after the start sequence; it does not come back
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    ChildProcess monitor({TALVEXCTL_PATH, "--port", device.Path(), "monitor", "--reconnect"});
    const double waitSeconds = SecondsFromEnvironment("TALVEX_RECONNECT_WAIT_SECONDS", 4);
    std::this_thread::sleep_for(std::chrono::duration<double>(1 + waitSeconds));
    monitor.Signal(SIGTERM);
    const ChildExit exit = monitor.Wait(20s);
    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_NE(exit.err.find("waiting for it to come back"), std::string::npos) << exit.err;
    EXPECT_EQ(exit.err.find("is back"), std::string::npos) << exit.err;
    // The whole run's CPU, start-up and the polls before the hang-up included, bounds what the
    // waiting took. Loose for a loaded machine; docs/reliability.md has the quiet figure.
    EXPECT_LT(exit.cpuSeconds, 0.05 * waitSeconds) << exit.cpuSeconds << " s CPU";
    std::printf("[figures] monitor --reconnect waiting: %.4f s CPU in %.1f s (%.3f %% of a core)\n",
                exit.cpuSeconds, waitSeconds, 100 * exit.cpuSeconds / waitSeconds);
}

}  // namespace
}  // namespace talvex::reliability
