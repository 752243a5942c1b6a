// TalvexSnr as a process ended from outside, on a virtual X server (Xvfb) with xdotool pressing
// Open and Start as a user would: a signal (SIGTERM, SIGINT, SIGHUP), the window destroyed by
// another client (xdotool windowclose) and the client's display connection killed (xdotool
// windowkill, as xkill or a window manager's kill) each end the process, the shutdown on the
// wire. Killed (SIGKILL) while recording, it leaves a file of whole rows. Failed writes (SIGPIPE,
// SIGXFSZ) and a hang-up under nohup do not end it. Qt's own options
// (-platform) start the window. Skipped without Xvfb or xdotool.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "LineDevices.h"
#include "ReportLog.h"
#include "SequenceFrames.h"
#include "Usage.h"
#include "VirtualDisplay.h"

namespace talvex::reliability {
namespace {

using talvex::testing::ChildExit;
using talvex::testing::ChildProcess;
using talvex::testing::VirtualDisplay;

using namespace std::chrono_literals;
using Frames = std::vector<std::string>;

constexpr char kXdotool[] = "/usr/bin/xdotool";

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// One virtual display for the suite; children find it through DISPLAY.
class WindowProcess : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (access(kXdotool, X_OK) != 0 || access(TALVEXSNR_PATH, X_OK) != 0) return;
        m_display = new VirtualDisplay("1280x800x24");
        if (m_display->Name().empty()) return;
        setenv("DISPLAY", m_display->Name().c_str(), 1);
        // Under the sanitizers: the X11 platform's D-Bus library keeps memory until exit.
        setenv("LSAN_OPTIONS", "suppressions=" TALVEX_XCB_LEAKS, 1);
        m_ready = true;
    }
    static void TearDownTestSuite() {
        delete m_display;
        m_display = nullptr;
        m_ready = false;
    }
    void SetUp() override {
        if (!m_ready) GTEST_SKIP() << "needs Xvfb, xdotool and TalvexSnr built";
    }

  public:
    /// xdotool with these arguments; its first output line.
    static std::string Xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), kXdotool);
        ChildProcess tool(arguments);
        return FirstLine(tool.Wait(20s).out);
    }

  protected:
    /// Starts the window on device (Qt's own -platform given first) and finds its X window.
    /// With shell code, bash runs that code and then execs the window with its output going
    /// where redirect sends it.
    void StartWindow(const std::string& device, std::vector<std::string> more = {},
                     const std::string& shell = {}, const std::string& redirect = {}) {
        std::vector<std::string> argv{TALVEXSNR_PATH, "-platform", "xcb", "--port", device};
        argv.insert(argv.end(), more.begin(), more.end());
        if (!shell.empty()) {
            argv.insert(argv.begin(),
                        {"/bin/bash", "-c", shell + "; exec \"$0\" \"$@\" " + redirect});
        }
        m_window = std::make_unique<ChildProcess>(argv);
        m_id = Xdotool({"search", "--sync", "--onlyvisible", "--pid",
                        std::to_string(m_window->Pid()), "--name", "TalvexSnr"});
        ASSERT_FALSE(m_id.empty()) << "the window did not appear";
        Xdotool({"windowfocus", "--sync", m_id});
    }
    /// Open, then Start, with the keyboard: the focus starts on the port list.
    void OpenAndStart(SimDevice& device) {
        Xdotool({"key", "--window", m_id, "--delay", "150", "Tab", "Tab", "Tab", "space"});
        std::this_thread::sleep_for(300ms);
        Xdotool({"key", "--window", m_id, "--delay", "150", "shift+Tab", "shift+Tab", "shift+Tab",
                 "space"});
        ASSERT_TRUE(WaitUntil([&] { return device.Server().ReportsSent() >= 5; }, 10.0))
            << "the test did not start";
    }

    static VirtualDisplay* m_display;
    static bool m_ready;

  public:
    std::unique_ptr<ChildProcess> m_window;
    std::string m_id;
};

VirtualDisplay* WindowProcess::m_display = nullptr;
bool WindowProcess::m_ready = false;

// One way of ending the window from outside; each runs as a test of its own, so in parallel.
struct Ending {
    const char* name;
    std::function<void(WindowProcess&)> end;
    int status;  // Qt itself exits 1 when its display connection is gone
};
void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class WindowEndedFromOutside : public WindowProcess,
                               public ::testing::WithParamInterface<Ending> {};

std::function<void(WindowProcess&)> SendSignal(int number) {
    return [number](WindowProcess& t) { t.m_window->Signal(number); };
}
std::function<void(WindowProcess&)> XdotoolOnWindow(const char* command) {
    return [command](WindowProcess& t) { WindowProcess::Xdotool({command, t.m_id}); };
}

TEST_P(WindowEndedFromOutside, ItShutsTheReaderDown) {
    sim::Options options;
    options.reportsPerSecond = 20;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    StartWindow(device.Path());
    OpenAndStart(device);
    const size_t before = device.Server().ReceivedRequests().size();
    GetParam().end(*this);
    const ChildExit exit = m_window->Wait(30s);
    EXPECT_FALSE(exit.timedOut) << "the process did not end";
    EXPECT_EQ(exit.status, GetParam().status) << exit.err;
    using namespace talvex::testing;
    EXPECT_EQ(HexFrames(device.Server().ReceivedRequests(), before),
              (Frames{kConfigSystem0, kControlRfReset, kRunTest0}));
    EXPECT_FALSE(device.Server().TestRunning());
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowEndedFromOutside,
                         ::testing::Values(Ending{"SIGTERM", SendSignal(SIGTERM), 0},
                                           Ending{"SIGINT", SendSignal(SIGINT), 0},
                                           Ending{"SIGHUP", SendSignal(SIGHUP), 0},
                                           Ending{"windowclose", XdotoolOnWindow("windowclose"), 0},
                                           Ending{"windowkill", XdotoolOnWindow("windowkill"), 1}),
                         [](const ::testing::TestParamInfo<Ending>& way) {
                             return std::string(way.param.name);
                         });

TEST_F(WindowProcess, WithNoPortOpenASignalEndsItAtOnceSendingNothing) {
    SimDevice device(sim::Options{});
    ASSERT_TRUE(device.Start());
    StartWindow(device.Path());
    m_window->Signal(SIGTERM);
    const ChildExit exit = m_window->Wait(10s);
    EXPECT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_TRUE(device.Server().ReceivedRequests().empty());
}

// A recording whose writes fail (a pipe whose reader has gone, the file size limit) ends with
// its message, the test going on (a message that stderr cannot take is dropped); a hang-up ignored
// at start (nohup) stays ignored. Each time the window still ends on SIGTERM with the shutdown.
// One such case; each runs as a test of its own, so in parallel.
struct Trouble {
    const char* name;
    const char* logTo;  // --log's argument: "" for none, kLogFile for a file of the test's own
    const char* shell;
    const char* redirect;
    const char* said;  // on stderr, "" for nothing
    int signal;        // sent once the test runs, 0 for none
};
constexpr char kLogFile[] = "FILE";
void PrintTo(const Trouble& trouble, std::ostream* out) {
    *out << trouble.name;
}

class WindowInTrouble : public WindowProcess, public ::testing::WithParamInterface<Trouble> {};

TEST_P(WindowInTrouble, ItGoesOnAndStillEndsWithTheShutdown) {
    const Trouble& c = GetParam();
    char folder[] = "/tmp/talvex-window-signals-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string log = std::string(folder) + "/limited.csv";
    std::vector<std::string> more;
    if (*c.logTo != '\0') more = {"--log", c.logTo == std::string(kLogFile) ? log : c.logTo};
    sim::Options options;
    options.reportsPerSecond = 100;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    StartWindow(device.Path(), more, c.shell, c.redirect);
    OpenAndStart(device);
    if (c.signal != 0) m_window->Signal(c.signal);
    const uint32_t sent = device.Server().ReportsSent();
    // 8 KiB of rows take about 1.2 s at 100 reports/s.
    ASSERT_TRUE(WaitUntil([&] { return device.Server().ReportsSent() >= sent + 300; }, 10.0));
    EXPECT_TRUE(device.Server().TestRunning());
    const size_t before = device.Server().ReceivedRequests().size();
    m_window->Signal(SIGTERM);
    const ChildExit exit = m_window->Wait(30s);
    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_NE(exit.err.find(c.said), std::string::npos) << exit.err;
    using namespace talvex::testing;
    EXPECT_EQ(HexFrames(device.Server().ReceivedRequests(), before),
              (Frames{kConfigSystem0, kControlRfReset, kRunTest0}));
    std::ifstream in(log, std::ios::binary | std::ios::ate);
    if (in) {
        EXPECT_LE(static_cast<long>(in.tellg()), 8192L) << "within the limit";
    }
    std::remove(log.c_str());
    rmdir(folder);
}

INSTANTIATE_TEST_SUITE_P(
    FailedWritesAndAnIgnoredHangUp, WindowInTrouble,
    ::testing::Values(Trouble{"ReaderOfThePipeGone", "/dev/stdout", "true",
                              "> >(head -c 300 > /dev/null)", "stopped: Broken pipe", 0},
                      Trouble{"FileSizeLimit", kLogFile, "ulimit -f 8", "",
                              "stopped: File too large", 0},
                      // Its message then goes to a stderr whose reader has gone: it is dropped.
                      Trouble{"StderrsReaderGone", kLogFile, "ulimit -f 8", "2> >(true)", "", 0},
                      Trouble{"HangUpUnderNohup", "", "trap '' HUP", "", "", SIGHUP}),
    [](const ::testing::TestParamInfo<Trouble>& trouble) {
        return std::string(trouble.param.name);
    });

// Rows are flushed after every poll: a process killed mid-test leaves a file of whole rows.
TEST_F(WindowProcess, KilledMidTestItsRecordingHoldsWholeRows) {
    sim::Options options;
    options.reportsPerSecond = 20;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    char folder[] = "/tmp/talvex-window-log-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string log = std::string(folder) + "/killed.csv";
    StartWindow(device.Path(), {"--log", log});
    OpenAndStart(device);
    std::this_thread::sleep_for(1500ms);
    m_window->Signal(SIGKILL);
    m_window->Wait(10s);
    std::ifstream in(log);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, reportlog::kCsvHeader);
    int rows = 0;
    long long previous = -1;
    while (std::getline(in, line)) {
        reportlog::ReportSample sample;
        ASSERT_EQ(reportlog::ParseCsvRow(line, &sample), "") << "row " << rows + 1 << ": " << line;
        if (previous >= 0) {
            EXPECT_EQ(sample.record.inventoryCount, previous + 1);
        }
        previous = sample.record.inventoryCount;
        ++rows;
    }
    EXPECT_GE(rows, 10);
    std::remove(log.c_str());
    rmdir(folder);
}

// Without a display: Qt's options reach Qt, an unknown option of ours is still refused.
TEST(WindowCommandLine, QtOptionsStartTheWindowOursAreChecked) {
    if (access(TALVEXSNR_PATH, X_OK) != 0) GTEST_SKIP() << "TalvexSnr is not built";
    ChildProcess offscreen(
        {TALVEXSNR_PATH, "-platform", "offscreen", "-style", "fusion", "--port", "/dev/null"});
    std::this_thread::sleep_for(1500ms);  // up and waiting in its event loop
    offscreen.Signal(SIGTERM);
    const ChildExit ran = offscreen.Wait(10s);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err.find("Unknown option"), std::string::npos) << ran.err;

    // The attached form too, with neither a display nor QT_QPA_PLATFORM to fall back on.
    ChildProcess attached({"/usr/bin/env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", TALVEXSNR_PATH,
                           "-platform=offscreen", "--port", "/dev/null"});
    std::this_thread::sleep_for(1500ms);
    attached.Signal(SIGTERM);
    const ChildExit ranAttached = attached.Wait(10s);
    EXPECT_EQ(ranAttached.status, 0) << ranAttached.err;

    ChildProcess refused({TALVEXSNR_PATH, "-platform", "offscreen", "--bogus"});
    const ChildExit bad = refused.Wait(10s);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Unknown option '--bogus'"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("Usage: TalvexSnr"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace talvex::reliability
