// talvexctl monitor when the device vanishes mid-test: it ends with a clear message and status 1
// within a few polls, having written every report it received, with no gap.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "LineDevices.h"
#include "Process.h"

namespace talvex::reliability {
namespace {

using namespace std::chrono_literals;

#ifdef TALVEXCTL_PATH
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
    Process monitor({TALVEXCTL_PATH, "--port", device.Path(), "--baud", "115200", "monitor"});
    const Exit exit = monitor.Wait(20s);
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
#endif

}  // namespace
}  // namespace talvex::reliability
