// Start, the poll timer and Stop on the fake port's virtual clock.

#include "FakeReader.h"
#include "SimFrames.h"

namespace talvex::app::testing {
namespace {

using PollTimer = FakeReaderTest;

constexpr uint8_t kConfigSystem = 0xF4, kControlRf = 0xF0, kRunTest = 0x05;

// The noise is tied to the sequence, 107 for report 7, so a record holding fields of another
// report shows up.
Bytes Report(uint32_t sequence, uint8_t channel, uint8_t b20, int16_t pa) {
    sim::ReportFields fields;
    fields.inventoryCount = sequence;
    fields.channel = channel;
    fields.b20Temp = b20;
    fields.paTemp = pa;
    fields.noise = static_cast<uint16_t>(100 + sequence);
    return sim::BuildReport(1, fields, false);
}

// Times come from the virtual clock, so they can be compared exactly.
TEST_F(PollTimer, StartSendsTheSequenceWithThePauseBeforeRunTest) {
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    const auto& writes = port.Writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(Sent(),
              (std::vector<Request>{{kConfigSystem, 0, {0x02, 0x01, 0x00, 0x17, 0x01, 0x01}},
                                    {kControlRf, 0, {0x02, 0x00}},
                                    {kRunTest, 0, {0x01}}}));
    // Each answered command takes two read cycles of 50 ms; then 100 ms pass before RunTest.
    EXPECT_EQ(writes[1].at - writes[0].at, 100u);
    EXPECT_EQ(writes[2].at - writes[1].at, 200u);
    // Read cycles could also add up to 100 ms; one sleep of exactly 100 shows that the pause is a
    // step of its own.
    EXPECT_EQ(std::count(port.Sleeps().begin(), port.Sleeps().end(), 100u), 1);
    EXPECT_EQ(dlg->TimerElapse(1), 0);
    ExpectState(kRunning);
}

TEST_F(PollTimer, ARetryAfterAFailedRunTestRepeatsEverythingWithThePause) {
    // The codes the function picks out get no answer, so the first two commands succeed and only
    // kRunTest fails.
    AnswerAll([](uint8_t code) { return code == kRunTest; });
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    Click(IDC_BUTTON_START);
    std::vector<uint8_t> codes;
    for (const Request& r : Sent()) codes.push_back(r.code);
    EXPECT_EQ(codes, (std::vector<uint8_t>{kConfigSystem, kControlRf, kRunTest, kConfigSystem,
                                           kControlRf, kRunTest}));
    // Writes 4 and 5 are kControlRf and kRunTest of the second attempt.
    EXPECT_EQ(port.Writes()[5].at - port.Writes()[4].at, 200u) << "the pause again";
    EXPECT_EQ(messages.Texts(), (std::vector<QString>(2, QString::fromUtf8("开始测试失败"))));
    ExpectState(kIdle);
    EXPECT_EQ(dlg->TimerElapse(1), -1);
}

// OnTimer() is called directly and no event loop runs in between, so an armed timer cannot add
// polls of its own.
TEST_F(PollTimer, APollKillsTheTimerReadsHandsOverAndRearms) {
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    std::vector<int> elapseDuringReads;
    // Notes the timer's state at each read, from inside the poll, where a check after OnTimer()
    // could not see it.
    observed.onRead = [&] { elapseDuringReads.push_back(dlg->TimerElapse(1)); };
    port.ArriveIn(0, Report(7, 1, 30, 41));
    port.ArriveIn(0, Report(8, 2, 31, -5));
    port.ArriveIn(0, Report(9, 1, 32, 300));

    dlg->OnTimer(1);
    // Without a read the loop below would pass with nothing checked.
    ASSERT_FALSE(elapseDuringReads.empty());
    for (int elapse : elapseDuringReads) EXPECT_EQ(elapse, -1) << "no tick while polling";
    EXPECT_EQ(dlg->TimerElapse(1), 50) << "re-armed after the poll";
    ASSERT_EQ(dlg->m_viewSnr.SampleCount(), 3);
    ASSERT_EQ(dlg->m_viewChannel.SampleCount(), 3);
    ASSERT_EQ(dlg->m_viewPa.SampleCount(), 3);
    // -5 and 300 would both be spoiled by passing through an unsigned byte.
    const int16_t channels[] = {1, 2, 1}, b20s[] = {30, 31, 32}, pas[] = {41, -5, 300};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dlg->m_viewSnr.Record(i).inventoryCount, 7 + i);
        EXPECT_EQ(dlg->m_viewSnr.Record(i).noise, 107u + i);
        EXPECT_EQ(dlg->m_viewChannel.Channel(i), channels[i]);
        EXPECT_EQ(dlg->m_viewChannel.B20(i), b20s[i]);
        EXPECT_EQ(dlg->m_viewPa.Pa(i), pas[i]);
    }

    // A poll without reports changes nothing and re-arms.
    elapseDuringReads.clear();
    dlg->OnTimer(1);
    EXPECT_EQ(dlg->m_viewSnr.SampleCount(), 3);
    EXPECT_EQ(dlg->TimerElapse(1), 50);

    // Twelve waiting reports: ten in this poll, two in the next, which follows at once.
    for (uint32_t s = 10; s < 22; ++s) port.ArriveIn(0, Report(s, 1, 25, 25));
    // The three samples from before plus ten make 13; the two left over make 15 in the next poll.
    dlg->OnTimer(1);
    EXPECT_EQ(dlg->m_viewSnr.SampleCount(), 13);
    EXPECT_EQ(dlg->TimerElapse(1), 0) << "a full poll is followed at once";
    dlg->OnTimer(1);
    EXPECT_EQ(dlg->m_viewPa.SampleCount(), 15);
    EXPECT_EQ(dlg->TimerElapse(1), 50) << "back to the gap once a poll is not full";
    // Reports 7 to 9 sit at indexes 0 to 2 and reports 10 to 21 at 3 to 14, so the last index
    // holds 21.
    EXPECT_EQ(dlg->m_viewSnr.Record(14).inventoryCount, 21);

    // Another timer id is not a poll.
    port.ArriveIn(0, Report(22, 1, 25, 25));
    // Report 22 is waiting, so a count still at 15 shows that this id did not poll.
    dlg->OnTimer(2);
    EXPECT_EQ(dlg->m_viewSnr.SampleCount(), 15);
    EXPECT_TRUE(Sent().size() == 3u) << "polls only read";
}

TEST_F(PollTimer, StopSendsItsOrderAndClearWorksInEveryState) {
    Click(IDC_BUTTON_CLEAR);  // no port: nothing is sent, nothing breaks
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    port.ArriveIn(0, Report(1, 1, 25, 25));
    port.ArriveIn(0, Report(2, 1, 25, 25));
    dlg->OnTimer(1);
    // Takes the requests of Start out of the way, so that the check after Clear sees only what
    // Clear sent.
    Sent();
    Click(IDC_BUTTON_CLEAR);
    EXPECT_EQ(dlg->m_viewSnr.SampleCount(), 0);
    EXPECT_EQ(dlg->m_viewChannel.SampleCount(), 0);
    EXPECT_EQ(dlg->m_viewPa.SampleCount(), 0);
    EXPECT_TRUE(Sent().empty());
    Click(IDC_BUTTON_START);
    EXPECT_EQ(Sent(),
              (std::vector<Request>{{kRunTest, 0, {0x00}},
                                    {kConfigSystem, 0, {0x02, 0x01, 0x00, 0x07, 0x01, 0x01}},
                                    {kControlRf, 0, {0x02, 0x00}}}));
    EXPECT_EQ(dlg->TimerElapse(1), -1);
    ExpectState(kIdle);
    // Stop reports nothing, whatever the reader answers.
    Click(IDC_BUTTON_START);
    ExpectState(kRunning);
    // From here each command of Stop fails. Unlike Start, it still sends all three, shows no box
    // and ends idle.
    AnswerNone();
    Sent();
    Click(IDC_BUTTON_START);
    EXPECT_EQ(Sent().size(), 3u);
    ExpectState(kIdle);
    EXPECT_TRUE(messages.Requests().empty());
}

// Closing uses the field even with no test running. The empty value brings up one box and is
// replaced by 2, and the port closes all the same.
TEST_F(PollTimer, ClosingThePortWithAnEmptyFwtPromptsOnceAndRestoresTheField) {
    Click(IDC_BUTTON_OPEN);
    Edit(IDC_EDIT_FWT)->clear();
    Click(IDC_BUTTON_OPEN);
    EXPECT_EQ(messages.Texts(), std::vector<QString>{QString::fromUtf8("“请填入一个正整数。”")});
    EXPECT_EQ(Edit(IDC_EDIT_FWT)->text(), "2");
    EXPECT_TRUE(port.Closed());
    ExpectState(kNoPort);
}

}  // namespace
}  // namespace talvex::app::testing
