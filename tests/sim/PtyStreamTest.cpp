// End to end: the report stream of a running test over a real pseudo-terminal, paced by the
// line, and each fault mode failing the way it should.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PtyServer.h"
#include "Reader.h"
#include "SimTestSupport.h"

using namespace talvex::sim;
using namespace talvex::sim::testing;
using Clock = std::chrono::steady_clock;

namespace {

// Drives the client and the simulated reader in real time, so the tests measure counts, rates and
// CPU time within tolerances instead of exact moments. A Rig joins a server, configured through
// Options, to a client on its device; RunTest with 1 starts the report stream and with 0 stops it.
// Collect polls the stream as a caller would, and WaitFor bridges the time until the server
// reaches a state. The fault tests switch on one or two disturbances each and check that commands
// return 0, or that damaged reports vanish, without blocking or spinning.
constexpr auto kPoll = std::chrono::milliseconds(50);

// A server with options and a client on its device through the POSIX backend.
struct Rig {
    // ASSERT macros cannot be used in a constructor, so a failed start or open leaves port null.
    // Tests check rig.port before they use the client.
    explicit Rig(Options options, const char* baud = "115200") : server(std::move(options)) {
        if (!server.Start()) return;
        port = reader.OpenPort(server.DevicePath().c_str(), baud);
    }
    ~Rig() {
        if (port != nullptr) reader.ClosePort(port);
    }
    // Declared before reader, so it is destroyed after it; the destructor body has closed the port
    // by then.
    PtyServer server;
    CReader reader;
    PortHandle port = nullptr;
};

// Polls reports the way the window does, every 50 ms, for the given time.
std::vector<SnrRecord> Collect(Rig& rig, std::chrono::milliseconds duration) {
    std::vector<SnrRecord> got;
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
        SnrRecord records[10];
        int16_t channel[10], b20[10], pa[10];
        const int32_t n = rig.reader.ReadReports(rig.port, records, channel, b20, pa);
        // One call delivers at most ten records, the size of the arrays, and n says how many are
        // filled. With n at 0 nothing is appended.
        got.insert(got.end(), records, records + n);
        std::this_thread::sleep_for(kPoll);
    }
    return got;
}

// Waits up to a few seconds for done(); true when it came.
template <typename Done>
bool WaitFor(Done done) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        // The deadline is looked at after done() has said no, so a condition that came true during
        // the last sleep still counts, even if the sleep ran long.
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The caller picks the clock: the thread clock measures the calling thread alone, the process
// clock all threads together. A single value means little; the tests subtract two.
double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TEST(PtyStream, TwoSecondsAtTwentyPerSecondArriveInOrderWithoutGaps) {
    Rig rig{Options{}};
    ASSERT_NE(rig.port, nullptr);
    ASSERT_EQ(rig.reader.RunTest(rig.port, 1, 1), 14);
    const std::vector<SnrRecord> got = Collect(rig, std::chrono::milliseconds(2000));
    EXPECT_GT(rig.reader.RunTest(rig.port, 1, 0), 0);  // a report in response form also does

    // About 40, less the quiet time before the first report; generous for a loaded machine.
    ASSERT_GE(got.size(), 25u);
    EXPECT_LE(got.size(), 45u);
    for (size_t i = 1; i < got.size(); ++i) {
        // The counter rises by one per report, so a step of exactly one proves that none was lost,
        // doubled or reordered. The two OK counters may stand still when a read fails, but never
        // fall.
        EXPECT_EQ(got[i].inventoryCount, got[i - 1].inventoryCount + 1) << i;
        EXPECT_GE(got[i].uidOkCount, got[i - 1].uidOkCount);
        EXPECT_GE(got[i].sofOkCount, got[i - 1].sofOkCount);
    }
    // Counting starts at 1, so at most one report may be missing at the front.
    EXPECT_LE(got.front().inventoryCount, 2);
    EXPECT_NEAR(got.back().noise, 310, 60);
    EXPECT_NEAR(got.back().signal, 1240, 120);

    EXPECT_FALSE(rig.server.TestRunning());
    // Two report periods at 20 per second: a test still running would have queued something by
    // now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SnrRecord records[10];
    int16_t channel[10], b20[10], pa[10];
    EXPECT_EQ(rig.reader.ReadReports(rig.port, records, channel, b20, pa), 0);
}

TEST(PtyStream, RateIsCappedByTheLineAndSaysSo) {
    // Declared before rig, and so destroyed after it, because the callback refers to both the
    // mutex and the list for as long as the server lives.
    std::mutex m;
    std::vector<std::string> notices;
    Options options;
    options.reportsPerSecond = 100;
    options.firstReportDelayMs = 0;
    options.onNotice = [&](const std::string& text) {
        std::lock_guard lock(m);
        notices.push_back(text);
    };
    Rig rig(options, "9600");  // 42 bytes take 43.75 ms: at most 22.9 reports/s
    ASSERT_NE(rig.port, nullptr);
    ASSERT_GT(rig.reader.RunTest(rig.port, 1, 1), 0);
    const uint32_t before = rig.server.ReportsSent();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const uint32_t sent = rig.server.ReportsSent() - before;
    rig.reader.RunTest(rig.port, 1, 0);
    // The options ask for 100 per second, so a count near 23 shows that the line sets the pace.
    // The lower bound is loose for a loaded machine.
    EXPECT_LE(sent, 25u);
    EXPECT_GE(sent, 10u);
    EXPECT_EQ(rig.server.LineBaud(), 9600);
    // At ten bits a byte, 9600 / (42 * 10) = 22.857 reports per second.
    EXPECT_NEAR(rig.server.MaxReportRate(), 22.86, 0.1);
    // Being declared after rig, the lock is released before the server shuts down, so a late
    // notice cannot block on it.
    std::lock_guard lock(m);
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices[0].find("9600"), std::string::npos) << notices[0];
}

TEST(PtyFaults, AnswerDelayedPastTheWindowFailsTheCommand) {
    Options late;
    late.answerDelayMs = 700;  // far past the 200 ms window, even if the client runs late
    Rig rig(late);
    ASSERT_NE(rig.port, nullptr);
    uint8_t ch = 0;
    int32_t b20 = 0, pa = 0;
    EXPECT_EQ(rig.reader.GetAlarm(rig.port, 1, &ch, &b20, &pa), 0);

    // The counterpart: a delay of 20 ms lies within the window, so slowness alone is no failure.
    Options prompt;
    prompt.answerDelayMs = 20;
    Rig ok(prompt);
    ASSERT_NE(ok.port, nullptr);
    EXPECT_EQ(ok.reader.GetAlarm(ok.port, 1, &ch, &b20, &pa), 17);
}

TEST(PtyFaults, DroppedAnswersAndFailingStatusFailTheCommands) {
    Options dropping;
    dropping.dropAnswerEveryN = 2;
    Rig rig(dropping);
    ASSERT_NE(rig.port, nullptr);
    EXPECT_EQ(rig.reader.SetModDepth(rig.port, 1, 0), 14);
    // With N = 2 the second answer is dropped. The third call succeeds, so a timeout leaves the
    // port usable.
    EXPECT_EQ(rig.reader.SetModDepth(rig.port, 1, 0), 0);
    EXPECT_EQ(rig.reader.SetModDepth(rig.port, 1, 0), 14);

    Options failing;
    failing.failingStatus = 0x05;
    Rig refused(failing);
    ASSERT_NE(refused.port, nullptr);
    const uint8_t data[4] = {1, 2, 3, 4};
    uint8_t out[4] = {};
    EXPECT_EQ(refused.reader.SelectAntenna(refused.port, 1, 4, 0), 0);
    EXPECT_EQ(refused.reader.WriteBlocks(refused.port, 1, 0, 1, data, kFirstUid.data()), 0);
    EXPECT_EQ(refused.reader.ReadBlocks(refused.port, 1, 0, 1, out, 4, kFirstUid.data()), 0);
    EXPECT_EQ(refused.reader.CardWriteValue(refused.port, 1, 1, 0, 5, kFirstCard.data(), 0x60,
                                            kKey.data()),
              0);
    // Commands that do not look at the status still see an answer.
    EXPECT_EQ(refused.reader.SetModDepth(refused.port, 1, 1), 14);
    // The 14 above means answered, not applied: the refused request for depth 1 left the setting
    // at 0.
    EXPECT_EQ(refused.server.State().modDepth, 0);
}

TEST(PtyFaults, BadCrcReportsAreDroppedAndNoiseIsSkipped) {
    Options options;
    options.badCrcEveryN = 3;
    options.noiseBetweenFrames = 8;
    Rig rig(options);
    ASSERT_NE(rig.port, nullptr);
    ASSERT_EQ(rig.reader.RunTest(rig.port, 1, 1), 14);
    const std::vector<SnrRecord> got = Collect(rig, std::chrono::milliseconds(1500));
    rig.reader.RunTest(rig.port, 1, 0);
    // About 30 reports fall into 1.5 s and a third of them is damaged, which leaves some 20; ten
    // allows for a slow machine.
    ASSERT_GE(got.size(), 10u);
    for (size_t i = 0; i < got.size(); ++i) {
        // The damaged frames still use up their numbers, so 3, 6, 9 and so on must be missing from
        // what the client delivers.
        EXPECT_NE(got[i].inventoryCount % 3, 0) << got[i].inventoryCount;
        // In order; a good report queued within 20 ms behind a bad one is dropped with it
        // (the receive machine stays done until the deadline), so a loaded machine may skip more.
        if (i > 0) {
            EXPECT_GT(got[i].inventoryCount, got[i - 1].inventoryCount);
        }
    }
}

TEST(PtyFaults, BurstQueuesMoreThanOnePollTakes) {
    Options options;
    options.burstReports = 12;
    options.reportsPerSecond = 4;  // one burst every 3 s: only the first counts here
    Rig rig(options);
    ASSERT_NE(rig.port, nullptr);
    ASSERT_EQ(rig.reader.RunTest(rig.port, 1, 1), 14);
    // Nothing is read while waiting, so all 12 frames, 12 * 42 = 504 bytes, queue up before the
    // first poll.
    ASSERT_TRUE(WaitFor([&] { return rig.server.ReportsSent() >= 12; }));
    SnrRecord records[10];
    int16_t channel[10], b20[10], pa[10];
    EXPECT_EQ(rig.reader.ReadReports(rig.port, records, channel, b20, pa), 10);
    EXPECT_EQ(records[9].inventoryCount, 10);
    // The first poll fills its ten slots and must leave the rest in place: reports 11 and 12 come
    // out now, in order.
    EXPECT_EQ(rig.reader.ReadReports(rig.port, records, channel, b20, pa), 2);
    EXPECT_EQ(records[1].inventoryCount, 12);
}

TEST(PtyFaults, HangUpMakesCommandsFailWithoutSpinning) {
    // The process ID keeps test runs in parallel from sharing a link.
    const std::string link = "/tmp/talvex-sim-test-" + std::to_string(getpid());
    Options options;
    options.hangUpAfterMs = 300;
    options.linkPath = link;
    Rig rig(options);
    ASSERT_NE(rig.port, nullptr);
    // Taken before the hang-up, because the last check tries to open this same path.
    const std::string device = rig.server.DevicePath();
    EXPECT_EQ(rig.reader.RunTest(rig.port, 1, 0), 14);
    ASSERT_TRUE(WaitFor([&] { return rig.server.HungUp(); }));
    EXPECT_NE(access(link.c_str(), F_OK), 0);  // the device vanished with its link

    // The thread clock leaves out the server's own work, so the figure is the client's alone.
    const double cpu0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto wall0 = Clock::now();
    uint8_t ch = 0;
    int32_t b20 = 0, pa = 0;
    EXPECT_EQ(rig.reader.GetAlarm(rig.port, 1, &ch, &b20, &pa), 0);
    EXPECT_EQ(rig.reader.RunTest(rig.port, 1, 1), 0);
    for (int i = 0; i < 10; ++i) {
        SnrRecord records[10];
        int16_t channel[10], b20s[10], pas[10];
        EXPECT_EQ(rig.reader.ReadReports(rig.port, records, channel, b20s, pas), 0);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
    EXPECT_GE(wall, 0.15);  // ReadReports waited its 20 ms each time
    // A client that polled the dead line in a tight loop would burn nearly as much CPU time as
    // wall time.
    EXPECT_LT(cpu, 0.5 * wall) << "cpu " << cpu << " s in " << wall << " s";
    EXPECT_EQ(rig.reader.OpenPort(device.c_str(), "115200"), nullptr);
}

TEST(PtyFaults, ComingBackKeepsTheLinkAndTheReader) {
    const std::string link = "/tmp/talvex-sim-back-" + std::to_string(getpid());
    Options options;
    options.linkPath = link;
    Rig rig(options);
    ASSERT_NE(rig.port, nullptr);
    EXPECT_EQ(rig.reader.SetAlarm(rig.port, 1, 1, 70, 95), 14);
    rig.server.HangUp();
    EXPECT_TRUE(rig.server.HungUp());
    EXPECT_EQ(rig.reader.SetModDepth(rig.port, 1, 1), 0);
    ASSERT_TRUE(rig.server.ComeBack());
    // The old handle belongs to the device that hung up, so the client has to open again, this
    // time through the link, whose name has not changed.
    rig.reader.ClosePort(rig.port);
    rig.port = rig.reader.OpenPort(link.c_str(), "115200");
    ASSERT_NE(rig.port, nullptr);
    uint8_t ch = 0;
    int32_t b20 = 0, pa = 0;
    EXPECT_EQ(rig.reader.GetAlarm(rig.port, 1, &ch, &b20, &pa), 17);
    // The alarm was set before the hang-up, so reading 95 shows that the reader kept its settings.
    EXPECT_EQ(pa, 95);
    rig.reader.ClosePort(rig.port);
    // Keeps the Rig destructor from closing the same port a second time.
    rig.port = nullptr;
    // Stopped by hand so that the removal of the link can be checked while the test still runs.
    rig.server.Stop();
    EXPECT_NE(access(link.c_str(), F_OK), 0);
}

TEST(PtyFaults, TimedHangUpAndComeBack) {
    const std::string link = "/tmp/talvex-sim-timed-" + std::to_string(getpid());
    Options options;
    options.linkPath = link;
    options.hangUpAfterMs = 200;
    options.comeBackAfterMs = 300;
    Rig rig(options);
    ASSERT_NE(rig.port, nullptr);
    ASSERT_TRUE(WaitFor([&] { return rig.server.HungUp(); }));
    // This wait alone would pass at once, before the hang-up, so the one above has to come first.
    ASSERT_TRUE(WaitFor([&] { return !rig.server.HungUp(); }));
    // A second handle beside rig.port, which still belongs to the earlier device and is closed by
    // the Rig destructor.
    PortHandle again = rig.reader.OpenPort(link.c_str(), "115200");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(rig.reader.RunTest(again, 1, 0), 14);
    rig.reader.ClosePort(again);
}

TEST(PtyServerIdle, WaitsWithoutSpinningWhenNoClientIsThere) {
    PtyServer server;
    ASSERT_TRUE(server.Start());
    CReader reader;
    PortHandle port = reader.OpenPort(server.DevicePath().c_str(), "115200");
    ASSERT_NE(port, nullptr);
    reader.ClosePort(port);  // from now on the master reports a hang-up at every poll
    // The process clock is needed here, because the work being measured is the server's and not
    // this thread's.
    const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    // A spinning server would use close to 0.5 s in this time; the limit is a fifth of that.
    EXPECT_LT(cpu, 0.1) << cpu;
    // A new client is served again.
    port = reader.OpenPort(server.DevicePath().c_str(), "115200");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(reader.RunTest(port, 1, 0), 14);
    reader.ClosePort(port);
}

}  // namespace
