// The test's start, stop and shutdown sequences on the wire, and one reconnect attempt.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "AnswerFrame.h"
#include "CommandCodes.h"
#include "FakePort.h"
#include "FrameLayout.h"
#include "Reconnect.h"
#include "TestSequence.h"

namespace talvex {
namespace {

using testing::FakePort;

// A sent frame cut down to the two bytes these tests compare, so the expected sequences read as
// short lists.
struct Request {
    uint8_t code;
    uint8_t argument;  // the byte that carries the call's argument
};

// Answers every request except those whose code is refused.
void AnswerAllBut(FakePort& port, std::set<uint8_t> refused) {
    // The set is captured by value because the handler stays in the port after this function has
    // returned.
    port.OnWrite([refused](FakePort& p, const FakePort::Bytes& bytes) {
        const uint8_t code = bytes[frame::kCodePos];
        // A refused request simply gets no answer, so its command fails when the read window runs
        // out. The others get an answer of their own code without data, 5 ms after the write.
        if (refused.count(code) == 0) p.ArriveIn(5, testing::replies::Answer(code, {}));
    });
}

// ConfigSystem carries its mode in its fourth parameter byte, the others in their first.
uint8_t ArgumentByte(const FakePort::Bytes& bytes) {
    // Has to follow the layout of the ConfigSystem frame: with the wrong offset the comparison
    // would see a byte that does not depend on the mode.
    constexpr int kConfigModeOffset = 3;
    const bool config = bytes[frame::kCodePos] == cmd::kConfigSystem;
    return bytes[frame::kParamPos + (config ? kConfigModeOffset : 0)];
}

std::vector<Request> Requests(const FakePort& port) {
    std::vector<Request> requests;
    for (const auto& write : port.Writes()) {
        requests.push_back({write.bytes[frame::kCodePos], ArgumentByte(write.bytes)});
    }
    return requests;
}

// An ASSERT in a helper leaves only the helper, and only a void function may hold one. Here it
// keeps the loop from indexing past a shorter expected list.
void ExpectRequests(const FakePort& port, const std::vector<Request>& expected) {
    const std::vector<Request> sent = Requests(port);
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].code, expected[i].code) << "request " << i;
        EXPECT_EQ(sent[i].argument, expected[i].argument) << "request " << i;
    }
}

// ConfigSystem puts its mode in the high nibble above a fixed 7, so mode 1 reads as 0x17 and mode
// 0 as 0x07.
constexpr Request kConfig1{cmd::kConfigSystem, 0x17}, kConfig0{cmd::kConfigSystem, 0x07},
    kRfReset{cmd::kControlRf, 2}, kRun1{cmd::kRunTest, 1}, kRun0{cmd::kRunTest, 0};

TEST(TestSequence, StartSendsConfigRfResetPauseAndRunTest) {
    FakePort port;
    AnswerAllBut(port, {});
    EXPECT_EQ(test::StartTest(CReader(), &port, 1), test::StartFailure::None);
    ExpectRequests(port, {kConfig1, kRfReset, kRun1});
    // Exactly one sleep of 100 ms: the pause itself. The read cycles sleep for other lengths, or
    // the count would be higher.
    EXPECT_EQ(std::count(port.Sleeps().begin(), port.Sleeps().end(), 100u), 1);
    // Places the pause between the RF reset and RunTest; the time spent reading the answer to the
    // reset comes on top, hence "at least".
    EXPECT_GE(port.Writes()[2].at - port.Writes()[1].at, 100u);
}

TEST(TestSequence, StartStopsAtTheFirstRefusedStepAndNamesIt) {
    struct Case {
        uint8_t refused;
        test::StartFailure failure;
        // The refused step has itself been sent, so refusing the second of three gives 2 requests
        // and nothing after it.
        size_t requests;
    };
    const Case cases[] = {
        {cmd::kConfigSystem, test::StartFailure::ConfigSystem, 1},
        {cmd::kControlRf, test::StartFailure::ControlRf, 2},
        {cmd::kRunTest, test::StartFailure::RunTest, 3},
    };
    for (const Case& c : cases) {
        FakePort port;
        AnswerAllBut(port, {c.refused});
        EXPECT_EQ(test::StartTest(CReader(), &port, 1), c.failure);
        EXPECT_EQ(port.Writes().size(), c.requests);
    }
}

TEST(TestSequence, StopAndShutDownSendEverythingInTheirOrderEvenWhenRefused) {
    FakePort stop;
    // All three codes are refused, so a step that waited for the success of the one before would
    // leave the list short.
    AnswerAllBut(stop, {cmd::kRunTest, cmd::kConfigSystem, cmd::kControlRf});
    test::StopTest(CReader(), &stop, 1);
    ExpectRequests(stop, {kRun0, kConfig0, kRfReset});
    FakePort shutdown;
    AnswerAllBut(shutdown, {});
    // The order differs from that of StopTest: RunTest 0 comes last here and first there.
    test::ShutDown(CReader(), &shutdown, 1);
    ExpectRequests(shutdown, {kConfig0, kRfReset, kRun0});
}

// The argument is true for a failing poll. A good poll in between clears the count, so true,
// false, true is not enough; the next true makes two in a row. Reset clears it as well.
TEST(Reconnect, GoneAfterTwoFailingPollsInARow) {
    DeviceGoneWatch watch;
    EXPECT_FALSE(watch.AfterPoll(true));
    EXPECT_FALSE(watch.AfterPoll(false));
    EXPECT_FALSE(watch.AfterPoll(true));
    EXPECT_TRUE(watch.AfterPoll(true));
    watch.Reset();
    EXPECT_FALSE(watch.AfterPoll(true));
}

TEST(Reconnect, AnAttemptStartsTheTestOrLeavesThePortClosed) {
    const CReader reader;
    // Starts as a real failure, so the None expected below proves that the attempt writes it even
    // when no port could be opened.
    test::StartFailure failure = test::StartFailure::RunTest;
    const StartSequence start = AnsweredStart(reader, 1);
    EXPECT_EQ(ReopenAndStart(
                  reader, [] { return PortHandle{nullptr}; }, start, {}, &failure),
              nullptr);
    EXPECT_EQ(failure, test::StartFailure::None);

    FakePort refusing;
    // The port opens but the second step fails: the attempt must close what it opened, return null
    // and name the step.
    AnswerAllBut(refusing, {cmd::kControlRf});
    EXPECT_EQ(ReopenAndStart(
                  reader, [&] { return PortHandle{&refusing}; }, start, {}, &failure),
              nullptr);
    EXPECT_EQ(failure, test::StartFailure::ControlRf);
    EXPECT_TRUE(refusing.Closed());

    FakePort healthy;
    AnswerAllBut(healthy, {});
    // On success the port comes back open and is the caller's to close. The stop request and the
    // failure output are left to their defaults.
    EXPECT_EQ(ReopenAndStart(
                  reader, [&] { return PortHandle{&healthy}; }, start),
              &healthy);
    ExpectRequests(healthy, {kConfig1, kRfReset, kRun1});
    EXPECT_FALSE(healthy.Closed());
}

// A device that trickles a byte every 40 ms would keep a read window open for as long as it
// trickles; an attempt's command stops reading after its time, and a stop request ends the
// attempt at the next read cycle.
TEST(Reconnect, AnAttemptIsBoundedAndEndsOnAStopRequest) {
    const CReader reader;
    const StartSequence start = AnsweredStart(reader, 1);
    struct Case {
        const char* name;
        int stopAfterChecks;  // the stop request turns true after this many looks; -1: never
        uint32_t atMostMs;
    };
    for (const Case c :
         {Case{"trickling", -1, kAttemptCommandMs + 100}, Case{"stop requested", 3, 200}}) {
        SCOPED_TRACE(c.name);
        FakePort trickling;
        trickling.OnWrite([](FakePort& p, const FakePort::Bytes&) {
            // One byte every 40 ms for 40 seconds leaves no 50 ms cycle quiet, and zeros never
            // form a frame start.
            for (uint32_t i = 1; i <= 1000; ++i) p.ArriveIn(40 * i, {0x00});
        });
        int checks = 0;
        const StopRequest stop = [&] {
            // With 3 the first three looks give false and the fourth true. With -1 the left side
            // is already false, so nothing is counted.
            return c.stopAfterChecks >= 0 && ++checks > c.stopAfterChecks;
        };
        test::StartFailure failure = test::StartFailure::None;
        const uint32_t began = trickling.TickMs();
        EXPECT_EQ(ReopenAndStart(
                      reader, [&] { return PortHandle{&trickling}; }, start, stop, &failure),
                  nullptr);
        // The first bound leaves 100 ms beyond the command's time for the cycle under way. In the
        // second case the fourth look has to end the attempt within 200 ms.
        EXPECT_LE(trickling.TickMs() - began, c.atMostMs);
        EXPECT_TRUE(trickling.Closed());
        // Running out of time names the first step, ConfigSystem, as the one that failed; a
        // requested stop is not a failure and reports None.
        EXPECT_EQ(failure, c.stopAfterChecks < 0 ? test::StartFailure::ConfigSystem
                                                 : test::StartFailure::None);
    }
}

}  // namespace
}  // namespace talvex
