// The window at work against the simulated reader: open, start, polls, clear, stop, close, the
// shutdown, the start failures and a port that another process holds.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTimer>

#include "SimReader.h"

namespace talvex::app::testing {
namespace {

using Cycle = SimReaderTest;

// Tests compare this with the whole list of recorded texts, so a second box fails them as much as
// a wrong text does.
const QString kOpenError = QString::fromUtf8("打开串口错误!");

// One session walked through in order. Each NewRequests() check covers what went out since the
// check before it, so moving or dropping one changes what the next one sees.
TEST_F(Cycle, OpenStartPollClearStopClose) {
    StartWith();
    EXPECT_EQ(Combo(IDC_COMBO_PORT)->currentText(), device);
    // COM1 to COM19 take indexes 0 to 18, which puts the simulated device at 19.
    EXPECT_EQ(Combo(IDC_COMBO_PORT)->currentIndex(), 19) << "after COM1..COM19";
    ExpectState(kNoPort);

    Click(IDC_BUTTON_OPEN);
    EXPECT_NE(dlg->m_hPort, InvalidPortHandle());
    ExpectState(kIdle);
    EXPECT_EQ(NewRequests(), Frames{}) << "opening sends nothing";

    Click(IDC_BUTTON_START);
    EXPECT_EQ(NewRequests(), (Frames{kConfigSystem1, kControlRfReset, kRunTest1}));
    ExpectState(kRunning);
    // 0 is an armed timer with no delay; a timer that is not running reads -1, as after Stop
    // below.
    EXPECT_EQ(dlg->TimerElapse(1), 0) << "the first poll as soon as possible";
    EXPECT_TRUE(messages.Requests().empty());

    // Polls fill the three views with the reports in the order they were sent.
    ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 12; }));
    // No events run between here and the end of the loop, so the views cannot grow while they are
    // compared.
    const int n = dlg->m_viewSnr.SampleCount();
    EXPECT_EQ(dlg->m_viewChannel.SampleCount(), n);
    EXPECT_EQ(dlg->m_viewPa.SampleCount(), n);
    // Later counts are checked relative to this one, so the test does not care where the reader's
    // numbering begins. A lost, doubled or swapped report still fails at its index.
    const int32_t first = dlg->m_viewSnr.Record(0).inventoryCount;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(dlg->m_viewSnr.Record(i).inventoryCount, first + i) << i;
        const int16_t channel = dlg->m_viewChannel.Channel(i);
        EXPECT_TRUE(channel == 1 || channel == 2) << channel;
        EXPECT_GT(dlg->m_viewChannel.B20(i), 0);
        EXPECT_GT(dlg->m_viewPa.Pa(i), 0);
    }
    // 50 is the gap after a poll that was not full; a full one would have left 0.
    EXPECT_EQ(dlg->TimerElapse(1), 50);
    EXPECT_EQ(NewRequests(), Frames{}) << "polls only read";

    // Clear during the test empties the views; the next polls fill them again.
    Click(IDC_BUTTON_CLEAR);
    EXPECT_EQ(dlg->m_viewSnr.SampleCount(), 0);
    EXPECT_EQ(dlg->m_viewChannel.SampleCount(), 0);
    EXPECT_EQ(dlg->m_viewPa.SampleCount(), 0);
    ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 2; }));
    // With first 5 and n 12, the last report compared above was 16, so the first one after
    // clearing must be 17 or more. An old report shown again would fail here.
    EXPECT_GT(dlg->m_viewSnr.Record(0).inventoryCount, first + n - 1);

    Click(IDC_BUTTON_START);  // "Stop"
    // Stop ends the test before it configures and resets. Closing the window sends kRunTest0 last
    // instead, so the two orders are checked separately.
    EXPECT_EQ(NewRequests(), (Frames{kRunTest0, kConfigSystem0, kControlRfReset}));
    EXPECT_EQ(dlg->TimerElapse(1), -1);
    ExpectState(kIdle);
    const int kept = dlg->m_viewSnr.SampleCount();
    // qWait() keeps the event loop running for four poll gaps of 50 ms, so a timer left armed
    // would fire and add samples.
    QTest::qWait(200);
    EXPECT_EQ(dlg->m_viewSnr.SampleCount(), kept) << "no polls after Stop";

    Click(IDC_BUTTON_OPEN);  // "Close"
    EXPECT_EQ(dlg->m_hPort, InvalidPortHandle());
    EXPECT_EQ(NewRequests(), Frames{}) << "closing an idle port sends nothing";
    ExpectState(kNoPort);
    EXPECT_TRUE(messages.Requests().empty());

    dlg->close();
    EXPECT_EQ(NewRequests(), Frames{}) << "closing the window with no port sends nothing";
}

// Ten reports per 50 ms is 200 a second, well under the 500 sent here. The window can keep up only
// if a full poll is followed by the next without the gap.
TEST_F(Cycle, AReaderFasterThanTenPerPollIsKeptUpWithAndEventsGoOn) {
    sim::Options options;
    options.reportsPerSecond = 500;  // 25 per 50 ms; the line carries about 1,100 at 460800
    options.baud = 460800;
    StartWith(options);
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    // Full polls follow each other at once, but through the event loop: other timers still run.
    int otherTicks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++otherTicks; });
    // 600 reports at 500 a second take about 1.2 s, room for some 240 ticks of 5 ms. The 20 asked
    // for below leaves a wide margin, yet fails if polling starves the event loop.
    other.start(5);
    ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 600; }, 20000));
    const int n = dlg->m_viewSnr.SampleCount();
    const int32_t first = dlg->m_viewSnr.Record(0).inventoryCount;
    for (int i = 1; i < n; ++i) {
        ASSERT_EQ(dlg->m_viewSnr.Record(i).inventoryCount, first + i) << i;
    }
    // Ten per 50 ms would leave hundreds of reports queued by now; a poll's worth at most
    // (generous for a loaded machine).
    const auto behind = static_cast<int64_t>(server->ReportsSent()) -
                        (dlg->m_viewSnr.Record(n - 1).inventoryCount - first + 1);
    // 250 is half a second of reports. At only 200 shown a second, 600 would take 3 s, with 1,500
    // sent by then and about 900 behind.
    EXPECT_LT(behind, 250) << "reports sent but not yet shown";
    EXPECT_GE(otherTicks, 20);
}

TEST_F(Cycle, CloseDuringATestStopsItFirst) {
    StartWith();
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    // Drops the requests of Start, so that the comparison after the close sees only those of the
    // stop.
    NewRequests();
    ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 2; }));
    Click(IDC_BUTTON_OPEN);
    EXPECT_EQ(NewRequests(), (Frames{kRunTest0, kConfigSystem0, kControlRfReset}));
    ExpectState(kNoPort);
    EXPECT_EQ(dlg->TimerElapse(1), -1);
    EXPECT_TRUE(messages.Requests().empty());
}

// An idle open port gets the same three requests as a running test, kRunTest0 included. TearDown()
// is called by hand to end each pass, and GoogleTest calls it again after the body, so it must
// bear a repeated call.
TEST_F(Cycle, ClosingTheWindowShutsTheReaderDown) {
    for (bool running : {true, false}) {
        SCOPED_TRACE(running ? "during a test" : "port open, idle");
        StartWith();
        seen = 0;
        Click(IDC_BUTTON_OPEN);
        if (running) {
            Click(IDC_BUTTON_START);
            ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 2; }));
        }
        NewRequests();
        dlg->close();
        EXPECT_EQ(NewRequests(), (Frames{kConfigSystem0, kControlRfReset, kRunTest0}));
        EXPECT_EQ(dlg->TimerElapse(1), -1);
        EXPECT_TRUE(messages.Requests().empty());
        // The port is closed: it opens again at once.
        CReader reader;
        // A separate CReader does the opening, so the check does not rest on what the window
        // believes about its own handle.
        const PortHandle again = reader.OpenPort(device.toUtf8().constData(), "38400");
        EXPECT_NE(again, nullptr);
        reader.ClosePort(again);
        TearDown();
    }
}

// Each case makes a different step of Start fail and expects its own message, with nothing sent
// after the failed request.
TEST_F(Cycle, StartFailuresStopTheSequenceAndARetryRepeatsIt) {
    struct Case {
        int dropAnswerEveryN;  // the simulator leaves every Nth answer out
        const char* message;
        Frames sent;
    };
    // Opening sends nothing, so the count of answers begins with Start. With N = 2 the first
    // answer arrives and the second is left out, so the reset fails; the retry makes answers 3 and
    // 4, and 4 is left out again. With N = 3 the lost ones are 3 and 6, both for kRunTest1.
    const Case cases[] = {
        {1, "配置系统失败", {kConfigSystem1}},
        {2, "射频复位失败", {kConfigSystem1, kControlRfReset}},
        {3, "开始测试失败", {kConfigSystem1, kControlRfReset, kRunTest1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        sim::Options options;
        options.dropAnswerEveryN = c.dropAnswerEveryN;
        // Reports of a test the reader did start would count as RunTest's answer; keep them
        // away from both attempts.
        options.firstReportDelayMs = 3000;
        StartWith(options);
        // This test calls StartWith() several times, so seen goes back to 0 for the requests of
        // each new run to be compared from their beginning.
        seen = 0;
        Click(IDC_BUTTON_OPEN);
        // A retry repeats the whole sequence from the configuration on, and fails alike, since
        // the answers left out keep their places in the count.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            messages.Clear();
            Click(IDC_BUTTON_START);
            EXPECT_EQ(messages.Texts(), std::vector<QString>{QString::fromUtf8(c.message)});
            ASSERT_EQ(messages.Requests().size(), 1u);
            EXPECT_EQ(messages.Requests()[0].caption, QStringLiteral("TalvexSnr"));
            EXPECT_EQ(messages.Requests()[0].icon, MessageIcon::None);
            EXPECT_EQ(messages.Requests()[0].buttons, MessageButtons::Ok);
            // The list ends at the request that failed: no kRunTest0 or other clean-up follows,
            // even when kRunTest1 was the one without an answer.
            EXPECT_EQ(NewRequests(), c.sent);
            ExpectState(kIdle);
            EXPECT_EQ(dlg->TimerElapse(1), -1);
        }
        TearDown();
    }
}

// Holds the device open and locked from a child process until it is ended.
class PortHolder {
  public:
    // Returns only after the child has reported through the pipe, so the lock is already held, or
    // known to have failed, when the caller asks Holding().
    explicit PortHolder(const QString& device) {
        int ready[2];
        // Without a pipe no child is started: m_pid stays -1, Holding() is false and the
        // destructor has nothing to end.
        if (pipe(ready) != 0) return;
        const QByteArray path = device.toLocal8Bit();
        m_pid = fork();
        // The child never leaves this block. Returning would run the rest of the test a second
        // time in a copy of the process.
        if (m_pid == 0) {
            // O_NOCTTY keeps the terminal device from becoming the child's controlling terminal.
            const int fd = open(path.constData(), O_RDWR | O_NOCTTY);
            const char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
            if (write(ready[1], &ok, 1) != 1) _exit(1);
            for (;;) pause();
        }
        // The parent must give up its own write end before reading. If the child dies without
        // writing, or fork() failed, read() then gets end of file and returns 0 instead of waiting
        // forever.
        close(ready[1]);
        char ok = 0;
        m_holding = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
    }
    ~PortHolder() {
        // The guard matters: kill() with -1 would signal every process the user may signal, and
        // with 0 the whole process group of the test.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            // Waiting collects the child and makes sure it is gone, its descriptor and lock with
            // it, before the destructor returns. The test below opens the port right after that.
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Holding() const { return m_holding; }

  private:
    pid_t m_pid = -1;
    bool m_holding = false;
};

TEST_F(Cycle, APortHeldByAnotherProcessDoesNotOpen) {
    StartWith();
    {
        PortHolder holder(device);
        ASSERT_TRUE(holder.Holding());
        Click(IDC_BUTTON_OPEN);
        EXPECT_EQ(messages.Texts(), std::vector<QString>{kOpenError});
        EXPECT_EQ(dlg->m_hPort, InvalidPortHandle());
        ExpectState(kNoPort);
        // The failed open leaves the choice alone, so the second click tries the same device.
        EXPECT_EQ(Combo(IDC_COMBO_PORT)->currentText(), device);
    }
    messages.Clear();
    Click(IDC_BUTTON_OPEN);
    EXPECT_TRUE(messages.Requests().empty()) << "free again, it opens";
    ExpectState(kIdle);
}

// The box says "打开串口错误!" and, in its details, why and what to do; stderr says why in
// talvexctl's words.
TEST_F(Cycle, AFailedOpenSaysWhyInTheBoxDetailsAndOnStderr) {
    StartWith();
    const std::string head = "TalvexSnr: cannot open port ";
    struct Case {
        const char* name;
        std::function<PortHandle(const char*, const char*)> opener;  // empty: the real one
        QString port;
        std::string expected;  // after head
        QString details;
    };
    auto failingWith = [](int error) {
        return [error](const char*, const char*) {
            // The lambda keeps its own copy of error, since it is called long after failingWith()
            // has returned. errno is set last, so that it is what the window finds when it words
            // the reason.
            errno = error;
            return static_cast<PortHandle>(nullptr);
        };
    };
    // The order counts: an opener stays installed once set, so the case that needs the real one
    // comes first. COM names map one lower, COM3 to /dev/ttyS2, and both names are shown.
    const Case cases[] = {
        {"missing device",
         {},
         "/dev/talvex-missing",
         "/dev/talvex-missing at 115200 baud: No such file or directory\n",
         QString::fromUtf8("串口：/dev/talvex-missing\n设备：/dev/talvex-missing\n"
                           "原因：No such file or directory\n"
                           "请检查读写器是否已连接、串口名是否正确。")},
        {"no permission", failingWith(EACCES), "/dev/ttyUSB7",
         "/dev/ttyUSB7 at 115200 baud: Permission denied (serial ports usually belong to the "
         "dialout group: sudo usermod -aG dialout $USER, then log in again)\n",
         QString::fromUtf8("串口：/dev/ttyUSB7\n设备：/dev/ttyUSB7\n原因：Permission denied\n"
                           "串口设备通常属于 dialout 组：执行 sudo usermod -aG dialout $USER，"
                           "然后注销并重新登录。")},
        {"COM name, busy", failingWith(EBUSY), "COM3",
         "COM3 (/dev/ttyS2) at 115200 baud: Device or resource busy (is another program using "
         "the port?)\n",
         QString::fromUtf8("串口：COM3\n设备：/dev/ttyS2\n原因：Device or resource busy\n"
                           "另一个程序正在使用该串口：fuser -v /dev/ttyS2 列出占用它的进程。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.opener) dlg->SetPortOpener(c.opener);
        Combo(IDC_COMBO_PORT)->addItem(c.port);
        // On a combo box that is not editable, setCurrentText() only picks an item already in the
        // list, hence the addItem() before it.
        Combo(IDC_COMBO_PORT)->setCurrentText(c.port);
        Combo(IDC_COMBO_BAUD)->setCurrentText(QStringLiteral("115200"));
        messages.Clear();
        ::testing::internal::CaptureStderr();
        Click(IDC_BUTTON_OPEN);
        // Reading the text also ends the capture; GoogleTest allows one at a time, so this must
        // come before the next pass starts another.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), head + c.expected);
        EXPECT_EQ(messages.Texts(), std::vector<QString>{kOpenError});
        ASSERT_EQ(messages.Requests().size(), 1u);
        EXPECT_EQ(messages.Requests()[0].details, c.details);
        ExpectState(kNoPort);
    }
    PortHolder holder(device);
    ASSERT_TRUE(holder.Holding());
    Combo(IDC_COMBO_PORT)->setCurrentText(device);
    // Puts the real opener back after the fakes, so this failure comes from an actual lock.
    dlg->SetPortOpener(
        [this](const char* name, const char* baud) { return dlg->m_reader.OpenPort(name, baud); });
    messages.Clear();
    ::testing::internal::CaptureStderr();
    Click(IDC_BUTTON_OPEN);
    const std::string held = ::testing::internal::GetCapturedStderr();
    // rfind() from position 0 matches only at the very start, so this checks a prefix. The
    // system's own wording of the error in between is left open.
    EXPECT_EQ(held.rfind(head + device.toStdString() + " at 115200 baud: ", 0), 0u) << held;
    EXPECT_NE(held.find("(is another program using the port?)\n"), std::string::npos) << held;
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_TRUE(messages.Requests()[0].details.contains(QStringLiteral("fuser -v ") + device))
        << messages.Requests()[0].details.toStdString();
}

TEST_F(Cycle, OpenPassesTheChosenTexts) {
    StartWith();
    QString name;
    QString baud;
    // The texts are copied during the call, so nothing depends on how long the pointers stay
    // valid. The null handle counts as a failed open, which brings up the box checked below.
    dlg->SetPortOpener([&](const char* portName, const char* baudText) {
        name = QString::fromUtf8(portName);
        baud = QString::fromUtf8(baudText);
        return static_cast<PortHandle>(nullptr);
    });
    // Index 2 is the third entry, COM3.
    Combo(IDC_COMBO_PORT)->setCurrentIndex(2);
    Combo(IDC_COMBO_BAUD)->setCurrentIndex(2);
    Click(IDC_BUTTON_OPEN);
    EXPECT_EQ(name, "COM3");
    EXPECT_EQ(baud, "115200");
    EXPECT_EQ(messages.Texts(), std::vector<QString>{kOpenError});
    ExpectState(kNoPort);
}

}  // namespace
}  // namespace talvex::app::testing
