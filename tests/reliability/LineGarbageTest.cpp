// Garbage on the line: noise at line rate with broken, cut-short and foreign frames in it, and a
// reader whose reports are corrupted now and then. No false report is accepted, nothing good is
// lost to noise that cannot start a frame, and memory stays flat.

#include <gtest/gtest.h>

#include <thread>

#include "LineDevices.h"
#include "Polling.h"
#include "Reader.h"
#include "Usage.h"

namespace talvex::reliability {
namespace {

constexpr int kBaud = 115200;
constexpr const char* kBaudText = "115200";
constexpr uint16_t kAddress = 1;
const double kGarbageSeconds = SecondsFromEnvironment("TALVEX_GARBAGE_SECONDS", 3.0);
constexpr int64_t kMaxGrowthKiB = 1024;

TEST(LineGarbage, NothingIsAcceptedFromGarbageAtLineRateAndMemoryStaysFlat) {
    RawPty pty;
    ASSERT_TRUE(pty.Ok());
    const CReader reader;
    PortHandle port = reader.OpenPort(pty.SlavePath().c_str(), kBaudText);
    ASSERT_NE(port, nullptr);
    GarbageSource garbage(pty, LineBytesPerSecond(kBaud), 9);
    PollFor(reader, port, 0.3);  // warm-up: the allocator's first pages
    const int64_t rss0 = ResidentKiB();

    const PollRun run = PollFor(reader, port, kGarbageSeconds);
    uint8_t channel = 0xEE;
    int32_t b20 = -1;
    int32_t pa = -1;
    EXPECT_EQ(reader.GetAlarm(port, kAddress, &channel, &b20, &pa), 0);
    EXPECT_EQ(channel, 0xEE);
    garbage.Stop();
    const int64_t rss1 = ResidentKiB();

    EXPECT_TRUE(run.records.empty()) << run.records.size() << " false reports";
    EXPECT_GT(garbage.FakesWritten(), 500u);
    EXPECT_GT(static_cast<double>(garbage.BytesWritten()),
              0.7 * LineBytesPerSecond(kBaud) * kGarbageSeconds)
        << "the line rate was not held";
    EXPECT_LT(rss1 - rss0, kMaxGrowthKiB);
    EXPECT_LT(run.longestPollSeconds, 1.0);
    std::printf(
        "[figures] garbage: %llu bytes, %llu fake frames in %.1f s, %zu accepted, "
        "RSS %lld -> %lld KiB\n",
        static_cast<unsigned long long>(garbage.BytesWritten()),
        static_cast<unsigned long long>(garbage.FakesWritten()), run.wallSeconds,
        run.records.size(), static_cast<long long>(rss0), static_cast<long long>(rss1));
    reader.ClosePort(port);
}

struct Stream {
    std::vector<SnrRecord> records;
    uint32_t sent = 0;
};

Stream RunStream(const sim::Options& options, double seconds) {
    SimDevice device(options);
    Stream stream;
    if (!device.Start()) return stream;
    const CReader reader;
    PortHandle port = reader.OpenPort(device.Path().c_str(), kBaudText);
    if (port == nullptr) return stream;
    if (reader.RunTest(port, kAddress, 1) > 0) {
        stream.records = PollFor(reader, port, seconds).records;
        reader.RunTest(port, kAddress, 0);
    }
    stream.sent = device.Server().ReportsSent();
    reader.ClosePort(port);
    return stream;
}

TEST(LineGarbage, CorruptedReportsAmongGoodOnesAreNeverAccepted) {
    sim::Options options;
    options.reportsPerSecond = 100;
    options.badCrcEveryN = 3;  // reports 3, 6, 9, ... carry a wrong CRC
    options.noiseBetweenFrames = 24;
    const Stream stream = RunStream(options, 2.0);
    // A corrupted report is passed over and the poll goes on looking: none is false, and the
    // good ones behind it are kept (all but a few at the ends of the run).
    ASSERT_GT(stream.records.size(), 10u);
    std::printf("[figures] corrupted 1 in 3: %zu accepted of %u sent\n", stream.records.size(),
                stream.sent);
    for (size_t i = 0; i < stream.records.size(); ++i) {
        EXPECT_NE(stream.records[i].inventoryCount % 3, 0) << "corrupted report accepted";
        if (i > 0) {
            EXPECT_GT(stream.records[i].inventoryCount, stream.records[i - 1].inventoryCount);
        }
    }
    EXPECT_LE(stream.records.size(), stream.sent - stream.sent / 3 + 1);
    EXPECT_GE(stream.records.size() * 4, (stream.sent - stream.sent / 3) * 3);
}

// A report still arriving when a poll's per-frame deadline passes must not be lost
// (ReportDeadlineTest.cpp shows it on the fake port).
TEST(LineGarbage, NoiseBetweenFramesLosesNoReport) {
    sim::Options options;
    options.reportsPerSecond = 100;
    options.noiseBetweenFrames = 24;
    const Stream stream = RunStream(options, 2.0);
    ASSERT_GT(stream.records.size(), 50u);
    EXPECT_EQ(CountGaps(stream.records), 0);
}

TEST(LineGarbage, SlowStreamLosesNoReport) {
    sim::Options options;
    options.reportsPerSecond = 20;
    const Stream stream = RunStream(options, 5.0);
    ASSERT_GT(stream.records.size(), 50u);
    EXPECT_EQ(CountGaps(stream.records), 0);
    std::printf("[figures] 20/s: %zu received of %u sent, %d gaps\n", stream.records.size(),
                stream.sent, CountGaps(stream.records));
}

}  // namespace
}  // namespace talvex::reliability
