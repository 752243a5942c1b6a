// The simulated reader's line pacing on a virtual clock, without a pty: byte time at the
// common baud rates, reports at their rate, capped by the line, and in bursts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandCodes.h"
#include "LinePacer.h"
#include "ReportLayout.h"
#include "SimTestSupport.h"

using namespace talvex::sim;
using namespace talvex::sim::testing;
using namespace std::chrono_literals;
using Time = LinePacer::Time;
namespace cmd = talvex::cmd;

namespace {

struct Sent {
    Time at;
    LinePacer::Frame frame;
};

// The server's loop on a virtual clock: at each instant the pacer names, move what is due onto
// the line and take what has left it.
std::vector<Sent> RunUntil(LinePacer& pacer, Time from, Time until, int baud) {
    std::vector<Sent> sent;
    for (Time now = from; now <= until; now = pacer.NextEvent(now + 1ns, now + 100ms)) {
        pacer.Advance(now);
        if (pacer.Busy()) pacer.SetBaud(baud);
        for (LinePacer::Frame& f : pacer.TakeSent(now)) sent.push_back({now, std::move(f)});
    }
    return sent;
}

std::vector<Time> ReportTimes(const std::vector<Sent>& sent) {
    std::vector<Time> times;
    for (const Sent& s : sent) {
        if (s.frame.report) times.push_back(s.at);
    }
    return times;
}

Time LineTime(int bytes, int baud) {
    return std::chrono::duration_cast<Time>(std::chrono::duration<double>(bytes * 10.0 / baud));
}

// Microseconds, for comparisons within a microsecond.
double Us(Time t) {
    return std::chrono::duration<double, std::micro>(t).count();
}

// A pacer whose test was started at instant 0 (the RunTest answer queued then).
struct Rig {
    explicit Rig(Options o) : options(std::move(o)), model(options), pacer(options, model) {
        pacer.Start();
        const Bytes request = Request(1, cmd::kRunTest, {1});
        pacer.Receive(request.data(), request.size(), 0ns);
    }
    Options options;
    ReaderModel model;
    LinePacer pacer;
};

class ByteTime : public ::testing::TestWithParam<int> {};

TEST_P(ByteTime, EachFrameIsDueWhenItsLastByteHasLeftTheWire) {
    const int baud = GetParam();
    Rig rig(Options{});
    LinePacer& pacer = rig.pacer;
    pacer.Advance(0ns);
    pacer.SetBaud(baud);
    const Time answerEnd = LineTime(14, baud);
    EXPECT_TRUE(pacer.TakeSent(answerEnd - 1us).empty());
    const std::vector<LinePacer::Frame> answer = pacer.TakeSent(answerEnd + 1us);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_TRUE(IsAnswer(answer[0].bytes, 1, cmd::kRunTest));
    EXPECT_FALSE(pacer.Busy());

    // The first report follows the quiet time; the pacer names its end as the next event.
    const Time first = Time(rig.options.firstReportDelayMs * 1ms);
    EXPECT_EQ(pacer.NextEvent(answerEnd + 1us, 1s), first);
    pacer.Advance(first);
    const Time reportEnd = first + LineTime(talvex::report::kMinReportSize, baud);
    EXPECT_NEAR(Us(pacer.NextEvent(first, 1s)), Us(reportEnd), 1.0);
    EXPECT_TRUE(pacer.TakeSent(reportEnd - 1us).empty());
    const std::vector<LinePacer::Frame> report = pacer.TakeSent(reportEnd + 1us);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_TRUE(report[0].report);
    EXPECT_EQ(report[0].bytes.size(), static_cast<size_t>(talvex::report::kMinReportSize));
    EXPECT_EQ(pacer.Baud(), baud);
}

INSTANTIATE_TEST_SUITE_P(Rates, ByteTime, ::testing::Values(9600, 38400, 115200));

TEST(LinePacer, ReportsComeAtTheirRate) {
    Options options;
    options.reportsPerSecond = 20;
    Rig rig(options);
    const std::vector<Time> times = ReportTimes(RunUntil(rig.pacer, 0ns, 1199ms, 115200));
    ASSERT_EQ(times.size(), 20u);  // from 200 ms, every 50 ms
    const Time frame = LineTime(talvex::report::kMinReportSize, 115200);
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(Us(times[i]), Us(200ms + static_cast<int64_t>(i) * 50ms + frame), 1.0) << i;
    }
}

TEST(LinePacer, ARateAboveTheLineIsCappedByItAndSaidOnce) {
    Options options;
    options.reportsPerSecond = 100;
    std::vector<std::string> notices;
    options.onNotice = [&](const std::string& text) { notices.push_back(text); };
    Rig rig(options);
    const std::vector<Time> times = ReportTimes(RunUntil(rig.pacer, 0ns, 1200ms, 9600));
    // Back to back on the wire: 42 bytes at 9600 baud, 22.86 reports per second.
    ASSERT_EQ(times.size(), 22u);
    const Time frame = LineTime(talvex::report::kMinReportSize, 9600);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_NEAR(Us(times[i] - times[i - 1]), Us(frame), 1.0) << i;
    }
    EXPECT_NEAR(rig.pacer.MaxReportRate(), 22.86, 0.01);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("at 9600 baud the line carries at most 22.9"), std::string::npos);
}

TEST(LinePacer, ABurstGoesOutBackToBackThenWaitsForItsPeriod) {
    Options options;
    options.reportsPerSecond = 30;
    options.burstReports = 3;  // a group every 100 ms
    Rig rig(options);
    const std::vector<Time> times = ReportTimes(RunUntil(rig.pacer, 0ns, 499ms, 115200));
    ASSERT_EQ(times.size(), 9u);
    const Time frame = LineTime(talvex::report::kMinReportSize, 115200);
    for (size_t i = 0; i < times.size(); ++i) {
        const Time expected =
            200ms + static_cast<int64_t>(i / 3) * 100ms + static_cast<int64_t>(i % 3 + 1) * frame;
        EXPECT_NEAR(Us(times[i]), Us(expected), 1.0) << i;
    }
}

}  // namespace
