// The settings controls: inputs, the requests they send and the messages they show, as tables;
// and the states of antenna control 1.

#include <QCheckBox>

#include "FakeReader.h"

namespace talvex::app::testing {
namespace {

// Drives the settings controls of a dialog whose port is a fake, then compares the requests
// recorded on that port and the message boxes raised with what is expected. Most cases are table
// rows: Rows() pairs an input step and a button with the expected traffic and texts, and one test
// replays them, each on a new dialog so that no row inherits another's values. The remaining tests
// change how the port answers, or walk the antenna buttons through their enabled and checked
// states. In the table test the port has to be opened, and the opening traffic drained with
// Sent(), before the input under test.
constexpr uint8_t kSetAlarm = 0x06, kGetAlarm = 0x07, kSetModDepth = 0x03, kSetTiming = 0x02,
                  kAntenna = 0xF2, kControlRf = 0xF0;

// Asked for an alarm below 65: 64 raises it, 65 does not.
const char kLow[] = "报警温度太低，没有实际意义，是否需要设置？";
// Asked for an alarm above 180: 181 raises it, 180 does not. Values over 255 get kDataError
// instead, with no question first.
const char kHigh[] = "报警温度太高，没有实际意义，是否需要设置？";
const char kDataError[] = "数据错误";
const char kSetOk[] = "设置成功";
const char kSetFailed[] = "设置失败";

using Settings = FakeReaderTest;

// One case of the table. An empty sent list is an expectation too: the comparison is exact, so the
// row fails if refused input still reaches the port.
struct Row {
    const char* name;
    std::function<void(Settings&)> input;
    int button;
    std::vector<MessageAnswer> answers;  // to the questions, in order
    std::vector<Request> sent;
    std::vector<const char*> messages;
};

void SetText(Settings& t, int id, const char* text) {
    t.Edit(id)->setText(text);
}
void Select(Settings& t, int id, int index) {
    t.Combo(id)->setCurrentIndex(index);
}
// Clicks the buttons in the order given, which matters because a mode click enables or clears the
// buttons below it. In the complementary rows each group yields two bytes, on and polarity, so
// group 2 on N is 0,0,1,1,0,0 and a group on P is 1,0. In the free rows the two bytes are P and N
// on their own, so 1P and 3N give 1,0,0,0,0,1.
std::function<void(Settings&)> Clicks(std::vector<int> ids) {
    return [ids](Settings& t) {
        for (int id : ids) t.Click(id);
    };
}

// Builds the table; the expected bytes are written out rather than computed. Nrt travels low byte
// first: 500 is 0x01F4 and becomes F4 01, 7000 is 0x1B58 and becomes 58 1B. In "fwt empty" the
// typed Nrt of 600 is not sent: the request still carries 2 and 500, the values from before the
// edit. In "back to complementary" the detour through free mode has cleared group 1, so its
// earlier N choice contributes nothing.
std::vector<Row> Rows() {
    using A = MessageAnswer;
    // The returned function keeps only the pointer, so the text must outlive the table; string
    // literals do.
    auto alarm = [](const char* text) {
        return [text](Settings& t) { SetText(t, IDC_EDIT_PAALARM, text); };
    };
    auto timing = [](const char* fwt, const char* nrt) {
        return [fwt, nrt](Settings& t) {
            SetText(t, IDC_EDIT_FWT, fwt);
            SetText(t, IDC_EDIT_NRT, nrt);
        };
    };
    // Takes the numbers as shown to the user, from 1, and turns them into list positions, from 0.
    auto antennas = [](int count, int index) {
        return [count, index](Settings& t) {
            Select(t, IDC_COMBO_ANTCOUNT, count - 1);
            Select(t, IDC_COMBO_ANTINDEX, index - 1);
        };
    };
    // One byte per antenna with the chosen one set to 1: antenna 8 of 8 is the byte at position 7.
    const Bytes eight{0, 0, 0, 0, 0, 0, 0, 1};
    return {
        // PA alarm: sent as channel selection, B20 alarm, PA alarm, each its low byte.
        {"alarm 65", alarm("65"), 1009, {}, {{kSetAlarm, 0, {0, 0, 65}}}, {kSetOk}},
        {"alarm 180", alarm("180"), 1009, {}, {{kSetAlarm, 0, {0, 0, 180}}}, {kSetOk}},
        {"alarm 64 yes", alarm("64"), 1009, {A::Yes}, {{kSetAlarm, 0, {0, 0, 64}}}, {kLow, kSetOk}},
        {"alarm 64 no", alarm("64"), 1009, {A::No}, {}, {kLow}},
        {"alarm 181 yes",
         alarm("181"),
         1009,
         {A::Yes},
         {{kSetAlarm, 0, {0, 0, 181}}},
         {kHigh, kSetOk}},
        {"alarm 181 no", alarm("181"), 1009, {A::No}, {}, {kHigh}},
        // The alarm is one unsigned byte on the reader: 0..255, the questions inside it.
        {"alarm 255 yes",
         alarm("255"),
         1009,
         {A::Yes},
         {{kSetAlarm, 0, {0, 0, 255}}},
         {kHigh, kSetOk}},
        {"alarm 255 no", alarm("255"), 1009, {A::No}, {}, {kHigh}},
        {"alarm 0 yes", alarm("0"), 1009, {A::Yes}, {{kSetAlarm, 0, {0, 0, 0}}}, {kLow, kSetOk}},
        {"alarm 256", alarm("256"), 1009, {}, {}, {kDataError}},
        {"alarm 300", alarm("300"), 1009, {}, {}, {kDataError}},
        {"alarm -1", alarm("-1"), 1009, {}, {}, {kDataError}},
        {"alarm 32768", alarm("32768"), 1009, {}, {}, {kDataError}},
        // Fwt 1..255 and Nrt 500..7000, both ends included; the first failing test decides.
        {"fwt 1", timing("1", "500"), 1016, {}, {{kSetTiming, 0, {1, 0xF4, 0x01}}}, {kSetOk}},
        {"fwt 255",
         timing("255", "7000"),
         1016,
         {},
         {{kSetTiming, 0, {255, 0x58, 0x1B}}},
         {kSetOk}},
        {"fwt 0", timing("0", "500"), 1016, {}, {}, {kDataError}},
        {"fwt 256", timing("256", "500"), 1016, {}, {}, {kDataError}},
        // An unsigned comparison: the largest Fwt is far above 255, not below 0.
        {"fwt 4294967295", timing("4294967295", "500"), 1016, {}, {}, {kDataError}},
        {"nrt 499", timing("2", "499"), 1016, {}, {}, {kDataError}},
        {"nrt 7001", timing("2", "7001"), 1016, {}, {}, {kDataError}},
        {"both out", timing("0", "1"), 1016, {}, {}, {kDataError}},
        {"fwt empty",
         timing("", "600"),
         1016,
         {},
         {{kSetTiming, 0, {2, 0xF4, 0x01}}},
         {"“请填入一个正整数。”", kSetOk}},
        // Modulation depth and RF: the list position.
        {"modulation 10%",
         [](Settings& t) { Select(t, IDC_COMBO_MODDEPTH, 1); },
         1014,
         {},
         {{kSetModDepth, 0, {1}}},
         {kSetOk}},
        {"modulation 100%", [](Settings&) {}, 1014, {}, {{kSetModDepth, 0, {0}}}, {kSetOk}},
        {"rf reset",
         [](Settings& t) { Select(t, IDC_COMBO_RF, 2); },
         1037,
         {},
         {{kControlRf, 0, {2, 0}}},
         {"控制射频成功"}},
        {"rf on",
         [](Settings& t) { Select(t, IDC_COMBO_RF, 1); },
         1037,
         {},
         {{kControlRf, 0, {1, 0}}},
         {"控制射频成功"}},
        // Antenna selection: count as shown, index one less than shown.
        {"select 8 of 8", antennas(8, 8), 1040, {}, {{kAntenna, 0, eight}}, {"选择天线成功"}},
        {"select 9 of 8", antennas(8, 9), 1040, {}, {}, {"天线索引不允许大于天线数目，请重新选择"}},
        {"select 1 of 1", antennas(1, 1), 1040, {}, {{kAntenna, 0, {1}}}, {"选择天线成功"}},
        // Antenna patterns.
        {"no mode", [](Settings&) {}, 1034, {}, {}, {"请选择天线工作模式"}},
        {"group 2 on N",
         Clicks({1017, 1020, 1025}),
         1034,
         {},
         {{kAntenna, 1, {0, 0, 1, 1, 0, 0}}},
         {"控制天线成功"}},
        {"groups 1 and 3 on P",
         Clicks({1017, 1019, 1021}),
         1034,
         {},
         {{kAntenna, 1, {1, 0, 0, 0, 1, 0}}},
         {"控制天线成功"}},
        {"free 1P and 3N",
         Clicks({1018, 1028, 1033}),
         1034,
         {},
         {{kAntenna, 2, {1, 0, 0, 0, 0, 1}}},
         {"控制天线成功"}},
        {"free nothing",
         Clicks({1018}),
         1034,
         {},
         {{kAntenna, 2, {0, 0, 0, 0, 0, 0}}},
         {"控制天线成功"}},
        {"back to complementary",
         Clicks({1017, 1019, 1023, 1018, 1017}),
         1034,
         {},
         {{kAntenna, 1, {0, 0, 0, 0, 0, 0}}},
         {"控制天线成功"}},
    };
}

TEST_F(Settings, InputsToRequestsAndMessages) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // The old dialog is destroyed before the next is opened, and the new one needs its port
        // opener set again before the open click.
        dlg.reset();
        Open();
        dlg->SetPortOpener([this](const char*, const char*) { return &observed; });
        Click(IDC_BUTTON_OPEN);
        // Drops the requests made by opening, so that the later Sent() returns the row's own.
        Sent();
        messages.Clear();
        // Queued before the click, because the questions are asked while the click is being
        // handled.
        for (MessageAnswer answer : row.answers) messages.Answer(answer);
        row.input(*this);
        Click(row.button);
        EXPECT_EQ(Sent(), row.sent);
        std::vector<QString> expected;
        for (const char* text : row.messages) expected.push_back(QString::fromUtf8(text));
        EXPECT_EQ(messages.Texts(), expected);
        for (const MessageRequest& box : messages.Requests()) {
            const bool question = box.buttons == MessageButtons::YesNo;
            // Only the prompt for an empty number carries the warning icon; its caption is still
            // checked above.
            const bool prompt = box.icon == MessageIcon::Warning;
            EXPECT_EQ(box.caption, question ? QString::fromUtf8("提示") : "TalvexSnr");
            if (!prompt) {
                EXPECT_EQ(box.icon, question ? MessageIcon::Question : MessageIcon::None);
            }
        }
    }
}

// With no answer from the port, each button must report its own failure text and nothing else. The
// controls keep their initial values, which pass the range checks without a question.
TEST_F(Settings, FailedCommandsSayTheirFailure) {
    AnswerNone();
    Click(IDC_BUTTON_OPEN);
    const std::pair<int, const char*> cases[] = {
        {1009, kSetFailed},     {1014, kSetFailed},     {1016, kSetFailed},
        {1037, "控制射频失败"}, {1040, "选择天线失败"},
    };
    for (const auto& [button, text] : cases) {
        SCOPED_TRACE(button);
        messages.Clear();
        Click(button);
        EXPECT_EQ(messages.Texts(), std::vector<QString>{QString::fromUtf8(text)});
    }
    messages.Clear();
    // A mode has to be chosen first; otherwise 1034 only asks for one and sends nothing, which is
    // why this case is outside the loop.
    Click(1018);
    Click(1034);
    EXPECT_EQ(messages.Texts(), std::vector<QString>{QString::fromUtf8("控制天线失败")});
    // A failed command does not close the port.
    ExpectState(kIdle);
}

TEST_F(Settings, TheHiddenAlarmReadFillsTheFields) {
    // The same five bytes answer every request: channel position 2, B20 alarm 0x50 = 80, PA alarm
    // 0xB4 = 180, then two zero status bytes.
    port.OnWrite([](FakePort& p, const Bytes& request) {
        p.ArriveIn(10, talvex::testing::replies::Answer(Decode(request).code,
                                                        {0x02, 0x50, 0xB4, 0x00, 0x00}));
    });
    Click(IDC_BUTTON_OPEN);
    Sent();
    // The handler is called directly instead of through a button click.
    dlg->OnButtonGetAlarm();
    EXPECT_EQ(Sent(), (std::vector<Request>{{kGetAlarm, 0, {}}}));
    EXPECT_EQ(messages.Texts(), std::vector<QString>{QString::fromUtf8("获取成功")});
    EXPECT_EQ(Combo(IDC_COMBO_CHANNEL)->currentIndex(), 2);
    EXPECT_EQ(dlg->m_nB20Alarm, 80);
    EXPECT_EQ(Edit(IDC_EDIT_PAALARM)->text(), "180");
    // The alarm Set then sends what was read.
    messages.Clear();
    Click(IDC_BUTTON_SETALARM);
    // The 80 shows that the B20 alarm read from the device is kept and sent back; the table rows,
    // without a read, send 0 there.
    EXPECT_EQ(Sent(), (std::vector<Request>{{kSetAlarm, 0, {2, 80, 180}}}));

    AnswerNone();
    messages.Clear();
    dlg->OnButtonGetAlarm();
    // A failed read uses the same text as a failed set, and the value read earlier stays.
    EXPECT_EQ(messages.Texts(), std::vector<QString>{QString::fromUtf8(kSetFailed)});
    EXPECT_EQ(dlg->m_nPaAlarm, 180);
}

// Antenna control 1 through its states.
TEST_F(Settings, AntennaControlStates) {
    // The polarity ids run in P, N pairs, one pair per group: 1022 and 1023 belong to 1019, 1024
    // and 1025 to 1020, 1026 and 1027 to 1021. The free ids are ordered 1P, 1N, 2P and so on up to
    // 3N.
    QList<int> groups = {1019, 1020, 1021}, polarity = {1022, 1023, 1024, 1025, 1026, 1027},
               free = {1028, 1029, 1030, 1031, 1032, 1033};
    // Checks both properties of each button and prints the id on a mismatch, since one call covers
    // several buttons.
    auto expect = [&](const QList<int>& ids, bool enabled, bool checked) {
        for (int id : ids) {
            EXPECT_EQ(Item(id)->isEnabled(), enabled) << id;
            EXPECT_EQ(Button(id)->isChecked(), checked) << id;
        }
    };
    Click(IDC_BUTTON_OPEN);
    expect({1017, 1018}, true, false);
    expect(groups, false, false);
    expect(polarity, false, false);
    expect(free, false, false);

    Click(1017);
    EXPECT_EQ(dlg->m_nAntennaMode, 0);
    expect(groups, true, false);
    expect(free, false, false);
    Click(1019);  // checking a group enables its pair and selects P
    expect({1022}, true, true);
    expect({1023}, true, false);
    EXPECT_EQ(dlg->m_nGroup1Polarity, 0);
    Click(1019);  // unchecking disables and clears both
    expect({1022, 1023}, false, false);
    // -1 stands for no choice, 0 for P.
    EXPECT_EQ(dlg->m_nGroup1Polarity, -1);

    Click(1019);
    Click(1023);
    Click(1018);  // to free mode: the groups go, the pair stays as it was
    expect(groups, false, false);
    expect({1022}, true, false);
    expect({1023}, true, true);
    expect(free, true, false);
    Click(1028);
    Click(1018);  // the checked mode again: its check boxes are cleared
    expect(free, true, false);

    // A running test leaves the antenna controls usable; Close resets them all.
    Click(1030);
    Click(IDC_BUTTON_START);
    ExpectState(kRunning);
    expect({1030}, true, true);
    // With the port open this button closes it, here straight from a running test.
    Click(IDC_BUTTON_OPEN);
    ExpectState(kNoPort);
    expect({1017, 1018}, false, false);
    expect(groups, false, false);
    expect(polarity, false, false);
    expect(free, false, false);
    // The members must be reset along with the buttons, or they would still hold a choice that the
    // window no longer shows.
    for (int32_t member : {dlg->m_nAntennaMode, dlg->m_nGroup1Polarity, dlg->m_nGroup2Polarity,
                           dlg->m_nGroup3Polarity}) {
        EXPECT_EQ(member, -1);
    }
}

}  // namespace
}  // namespace talvex::app::testing
