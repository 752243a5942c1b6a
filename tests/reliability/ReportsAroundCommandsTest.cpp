// Reports around the commands sent during a test, on a real (pseudo) line: the reader streams at
// once after the start answer and on through every command, and every report reaches the polls,
// through a watched port as the window holds it.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "PtyServer.h"
#include "Reader.h"
#include "TestSequence.h"
#include "WatchedPort.h"

namespace talvex::reliability {
namespace {

constexpr uint32_t kPollPauseMs = 50;

// Polls as the window does (a pause after each, none after a full one), appending the
// inventoryCounts.
void Poll(const CReader& reader, PortHandle port, int polls, std::vector<int32_t>& counts) {
    for (int i = 0; i < polls; ++i) {
        std::array<SnrRecord, 10> records{};
        std::array<int16_t, 10> channel{}, b20{}, pa{};
        const int32_t n =
            reader.ReadReports(port, records.data(), channel.data(), b20.data(), pa.data());
        for (int32_t k = 0; k < n; ++k) counts.push_back(records[k].inventoryCount);
        if (n < 10) port->SleepMs(kPollPauseMs);
    }
}

TEST(ReportsAroundCommands, NoneIsLostToTheStartOrToASettingDuringTheTest) {
    for (const double rate : {20.0, 100.0}) {
        sim::Options options;
        options.firstReportDelayMs = 0;
        options.reportsPerSecond = rate;
        sim::PtyServer server(options);
        ASSERT_TRUE(server.Start());
        const CReader reader;
        const PortHandle raw = reader.OpenPort(server.DevicePath().c_str(), "115200");
        ASSERT_NE(raw, nullptr);
        WatchedPort port(raw);
        ASSERT_EQ(test::StartTest(reader, &port, 1), test::StartFailure::None);
        std::vector<int32_t> counts;
        Poll(reader, &port, 6, counts);
        EXPECT_GT(reader.SetAlarm(&port, 1, 0, 45, 80), 0);
        Poll(reader, &port, 6, counts);
        EXPECT_GT(reader.SelectAntenna(&port, 1, 8, 0), 0);
        Poll(reader, &port, 12, counts);
        test::StopTest(reader, &port, 1);
        reader.ClosePort(raw);
        server.Stop();

        ASSERT_FALSE(counts.empty()) << rate;
        EXPECT_EQ(counts.front(), 1) << rate << " reports/s";
        for (size_t i = 1; i < counts.size(); ++i) {
            EXPECT_EQ(counts[i], counts[i - 1] + 1) << rate << " reports/s, poll entry " << i;
        }
    }
}

}  // namespace
}  // namespace talvex::reliability
