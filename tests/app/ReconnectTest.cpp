// "断线自动重连" on fake ports: off, a vanished device leaves the polls going quietly as
// designed; on, two failing polls close the port, the same name is opened again once a second
// (a port that refuses the start sequence is closed again, the step said, and tried at the next
// second); Stop or Close end the waiting as Close, unchecking it leaves the polls going, and
// checking it again resumes it.

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "FakeReader.h"

namespace talvex::app::testing {
namespace {

constexpr uint8_t kConfigSystem = 0xF4, kControlRf = 0xF0, kRunTest = 0x05;
const QString kTitle = QStringLiteral("Brisca TalvexSnr");
const QString kWaitingTitle = kTitle + QString::fromUtf8("（等待重连）");

std::vector<uint8_t> Codes(const FakePort& port) {
    std::vector<uint8_t> codes;
    for (const FakePort::Write& w : port.Writes()) codes.push_back(Decode(w.bytes).code);
    return codes;
}

// Every request answered 10 ms later with status 0, unless refused says otherwise.
void Answer(FakePort& port, uint8_t refused = 0) {
    port.OnWrite([refused](FakePort& p, const Bytes& request) {
        const uint8_t code = Decode(request).code;
        if (code == refused) return;
        p.ArriveIn(10, talvex::testing::replies::Answer(code, {0x00, 0x00}));
    });
}

class Reconnect : public FakeReaderTest {
  protected:
    /// Open and Start on the fixture's port, then the device goes.
    void RunThenVanish() {
        Click(IDC_BUTTON_OPEN);
        Click(IDC_BUTTON_START);
        port.HangUpAt(port.Now());
        Sent();
    }
    /// The polls that notice it, run by hand.
    void Poll(int times) {
        for (int i = 0; i < times; ++i) dlg->OnTimer(1);
    }
};

TEST_F(Reconnect, OffTheVanishedDeviceIsPolledQuietlyAsDesigned) {
    int opens = 0;
    dlg->SetPortOpener([&](const char*, const char*) {
        ++opens;
        return &observed;
    });
    RunThenVanish();
    Poll(4);
    EXPECT_FALSE(dlg->IsWaitingForPort());
    EXPECT_EQ(dlg->TimerElapse(1), 50) << "the polls go on";
    EXPECT_FALSE(port.Closed());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(dlg->windowTitle(), kTitle);
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(Reconnect, OnThePortIsOpenedAgainOnceASecondUntilTheStartSequenceIsAccepted) {
    FakePort refusing;  // opens, but RunTest gets no answer
    Answer(refusing, kRunTest);
    FakePort healthy;
    Answer(healthy);
    std::vector<std::string> names;
    std::vector<qint64> at;
    QElapsedTimer clock;
    clock.start();
    // The first open, then: not there yet, the refusing port, the healthy one.
    dlg->SetPortOpener([&](const char* name, const char*) -> PortHandle {
        names.push_back(name);
        at.push_back(clock.elapsed());
        switch (names.size()) {
            case 1:
                return &observed;
            case 2:
                return nullptr;
            case 3:
                return &refusing;
            default:
                return &healthy;
        }
    });
    dlg->SetReconnect(true);
    RunThenVanish();
    Poll(1);
    EXPECT_FALSE(dlg->IsWaitingForPort()) << "one failing poll is not enough";
    Poll(1);
    EXPECT_TRUE(dlg->IsWaitingForPort());
    EXPECT_TRUE(port.Closed()) << "the dead handle is closed";
    EXPECT_EQ(dlg->windowTitle(), kWaitingTitle);
    EXPECT_EQ(dlg->TimerElapse(1), -1) << "no polls while waiting";
    ExpectState(kRunning);

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(RunUntil([&] { return !dlg->IsWaitingForPort(); }, 8000));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("is back but the start failed (RunTest 1)"), std::string::npos) << err;
    ASSERT_EQ(names.size(), 4u);
    for (const std::string& name : names) EXPECT_EQ(name, names[0]) << "the same port name";
    for (size_t i = 2; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 900) << "attempt " << i << ": at most one a second";
    }
    EXPECT_EQ(Codes(refusing), (std::vector<uint8_t>{kConfigSystem, kControlRf, kRunTest}));
    EXPECT_TRUE(refusing.Closed()) << "a refused start closes the port again";
    EXPECT_EQ(Codes(healthy), (std::vector<uint8_t>{kConfigSystem, kControlRf, kRunTest}));
    EXPECT_FALSE(healthy.Closed());
    EXPECT_EQ(dlg->windowTitle(), kTitle);
    EXPECT_NE(dlg->TimerElapse(1), -1) << "polling again";
    EXPECT_GT(healthy.ReadCalls(), 0);
    ExpectState(kRunning);
    EXPECT_TRUE(messages.Requests().empty()) << "no message box on the way";
    Click(IDC_BUTTON_START);  // Stop, on the new port
    EXPECT_EQ(Codes(healthy), (std::vector<uint8_t>{kConfigSystem, kControlRf, kRunTest, kRunTest,
                                                    kConfigSystem, kControlRf}));
    Click(IDC_BUTTON_OPEN);
    EXPECT_TRUE(healthy.Closed());
}

// Recording and waiting both show in the title, each for as long as it lasts.
TEST_F(Reconnect, TheTitleSaysRecordingAndWaitingTogether) {
    dlg->SetPortOpener([&, opens = 0](const char*, const char*) mutable -> PortHandle {
        return ++opens == 1 ? &observed : nullptr;
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dlg->StartRecording(dir.filePath("test.csv")));
    const QString recording = QString::fromUtf8("（记录中）");
    EXPECT_EQ(dlg->windowTitle(), kTitle + recording);
    dlg->SetReconnect(true);
    RunThenVanish();
    Poll(2);
    ASSERT_TRUE(dlg->IsWaitingForPort());
    EXPECT_EQ(dlg->windowTitle(),
              kWaitingTitle.left(kTitle.size()) + recording + kWaitingTitle.mid(kTitle.size()));
    dlg->StopRecording();
    EXPECT_EQ(dlg->windowTitle(), kWaitingTitle);
    Click(IDC_BUTTON_START);  // Stop
    EXPECT_EQ(dlg->windowTitle(), kTitle);
}

TEST_F(Reconnect, StopCloseOrUncheckingEndTheWaitingCheckingAgainResumesIt) {
    enum class End { Stop, Close, Uncheck, UncheckAndCheckAgain };
    for (End end : {End::Stop, End::Close, End::Uncheck, End::UncheckAndCheckAgain}) {
        SCOPED_TRACE(static_cast<int>(end));
        TearDown();
        port = FakePort{};
        written = 0;
        SetUp();
        int opens = 0;
        dlg->SetPortOpener([&](const char*, const char*) -> PortHandle {
            return ++opens == 1 ? &observed : nullptr;
        });
        dlg->SetReconnect(true);
        RunThenVanish();
        Poll(2);
        ASSERT_TRUE(dlg->IsWaitingForPort());
        messages.Clear();
        if (end == End::Stop) Click(IDC_BUTTON_START);
        if (end == End::Close) Click(IDC_BUTTON_OPEN);
        if (end == End::Uncheck || end == End::UncheckAndCheckAgain) dlg->SetReconnect(false);
        if (end == End::UncheckAndCheckAgain) {
            Poll(1);  // a quiet poll on the closed port, as without the entry
            dlg->SetReconnect(true);
            EXPECT_TRUE(dlg->IsWaitingForPort());
            EXPECT_EQ(dlg->windowTitle(), kWaitingTitle);
            EXPECT_EQ(dlg->TimerElapse(1), -1) << "no polls while waiting";
            ExpectState(kRunning);
            const int opensBefore = opens;
            ASSERT_TRUE(RunUntil([&] { return opens > opensBefore; }, 3000)) << "tried again";
            continue;
        }
        EXPECT_FALSE(dlg->IsWaitingForPort());
        EXPECT_EQ(dlg->windowTitle(), kTitle);
        EXPECT_EQ(Sent(), std::vector<Request>{}) << "nothing goes to the closed port";
        // No port is left open: Stop ends as Close does.
        if (end == End::Stop || end == End::Close) ExpectState(kNoPort);
        if (end == End::Uncheck) {
            ExpectState(kRunning);
            EXPECT_EQ(dlg->TimerElapse(1), 50) << "polling quietly, as without the entry";
        }
        const int opensBefore = opens;
        QTest::qWait(1300);
        EXPECT_EQ(opens, opensBefore) << "no attempt after the waiting ended";
        EXPECT_TRUE(messages.Requests().empty());
    }
}

}  // namespace
}  // namespace talvex::app::testing
