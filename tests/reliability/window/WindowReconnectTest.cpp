// The window with "断线自动重连" while the simulated reader hangs up mid-test and comes back:
// it waits without spinning (CPU of the GUI thread measured while it waits), says so in its
// title, resumes with the start sequence on the wire once the device is back, keeps the samples
// it had, and the recording goes on, its only gap the reports sent while the device was gone.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "LineDevices.h"
#include "OutsideClose.h"
#include "ReportLog.h"
#include "SequenceFrames.h"
#include "WindowFaultTest.h"

namespace talvex::reliability {
namespace {

const double kGoneSeconds = SecondsFromEnvironment("TALVEX_RECONNECT_GONE_SECONDS", 3.0);
constexpr int kReportsPerSecond = 100;
constexpr int kHangUpAfterMs = 2000;
constexpr double kMaxCpuShare = 0.02;  // the target is 0.5 %; loose for a loaded machine
constexpr int kInventoryColumn = 4;

std::vector<long long> RecordedInventoryCounts(const QString& path) {
    std::vector<long long> counts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return counts;
    file.readLine();  // header
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(',');
        if (fields.size() > kInventoryColumn)
            counts.push_back(fields[kInventoryColumn].toLongLong());
    }
    return counts;
}

using WindowReconnect = WindowFaultTest;

TEST_F(WindowReconnect, ResumesOnceTheDeviceIsBackLosingOnlyWhatCameWhileItWasGone) {
    sim::Options options;
    options.reportsPerSecond = kReportsPerSecond;
    options.hangUpAfterMs = kHangUpAfterMs;
    options.comeBackAfterMs = static_cast<int>(kGoneSeconds * 1000);
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    const double backAt = NowSeconds() + (kHangUpAfterMs / 1000.0) + kGoneSeconds;
    QTemporaryDir dir;
    const QString csv = dir.filePath("reconnect.csv");

    OpenWindow(device.Path(), [&](app::CTalvexSnrDlg& window) {
        window.SetReconnect(true);
        window.SetStartLogFile(csv);
    });
    const QString title = dlg->windowTitle();
    Click(app::IDC_BUTTON_OPEN);
    Click(app::IDC_BUTTON_START);
    ASSERT_TRUE(RunUntil([&] { return Samples() >= 20; }, 10.0));
    const SnrRecord first = dlg->m_viewSnr.Record(0);

    ASSERT_TRUE(RunUntil([&] { return dlg->IsWaitingForPort(); }, 10.0));
    const size_t requestsWhenGone = device.Server().ReceivedRequests().size();
    const int samplesWhenGone = Samples();
    EXPECT_EQ(dlg->windowTitle(), title + QString::fromUtf8("（等待重连）"));
    // The window's own cost of waiting: a plain event loop, as the program runs, for most of
    // the time the device is still gone.
    const double cpu0 = ThreadCpuSeconds();
    const double wait0 = NowSeconds();
    {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>((kGoneSeconds - 1.0) * 1000), &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double cpu = ThreadCpuSeconds() - cpu0;
    const double waited = NowSeconds() - wait0;
    EXPECT_TRUE(dlg->IsWaitingForPort());
    ASSERT_TRUE(RunUntil([&] { return !dlg->IsWaitingForPort(); }, kGoneSeconds + 10.0));
    ASSERT_TRUE(RunUntil([&] { return Samples() > samplesWhenGone; }, 10.0));
    const double resumed = NowSeconds() - backAt;
    EXPECT_EQ(dlg->windowTitle(), title);

    using namespace talvex::testing;
    // The start sequence, and nothing while the device was gone. The simulator may miss the very
    // first request on its new line: that attempt fails and the next one, a second later, starts.
    std::vector<std::string> sentSinceGone =
        HexFrames(device.Server().ReceivedRequests(), requestsWhenGone);
    while (sentSinceGone.size() > 3 && sentSinceGone.front() == kConfigSystem1) {
        sentSinceGone.erase(sentSinceGone.begin());
    }
    EXPECT_EQ(sentSinceGone,
              (std::vector<std::string>{kConfigSystem1, kControlRfReset, kRunTest1}));
    EXPECT_EQ(std::memcmp(&dlg->m_viewSnr.Record(0), &first, sizeof first), 0)
        << "the graphs keep what they had";
    ASSERT_TRUE(RunUntil([&] { return Samples() >= samplesWhenGone + 50; }, 10.0));
    Click(app::IDC_BUTTON_START);  // Stop
    dlg->StopRecording();

    EXPECT_LT(cpu, kMaxCpuShare * waited) << cpu << " s CPU in " << waited << " s";
    EXPECT_LT(resumed, 4.0) << "an attempt a second, then the start sequence";
    // The recording holds every sample of the views; its one gap is the time the device was gone.
    const std::vector<long long> counts = RecordedInventoryCounts(csv);
    ASSERT_EQ(static_cast<int>(counts.size()), Samples());
    long long lost = 0;
    int gaps = 0;
    for (size_t i = 1; i < counts.size(); ++i) {
        ASSERT_GT(counts[i], counts[i - 1]) << "row " << i;
        if (counts[i] != counts[i - 1] + 1) {
            ++gaps;
            lost += counts[i] - counts[i - 1] - 1;
        }
    }
    EXPECT_EQ(gaps, 1);
    // The gap is what went on the line while the window could not read it: gone, then back but
    // not opened again yet. Nothing else is missing but the poll's worth on its way at Stop.
    const long long sent = device.Server().ReportsSent();
    const long long accounted = static_cast<long long>(counts.size()) + lost;
    EXPECT_LE(accounted, sent + 2) << "sent " << sent;
    EXPECT_GE(accounted + 12, sent) << "sent " << sent;
    EXPECT_LE(lost, static_cast<long long>(kReportsPerSecond * (kGoneSeconds + resumed + 1.0)));
    EXPECT_TRUE(messages.empty());
    std::printf(
        "[figures] window reconnect: gone %.1f s, resumed %.2f s after the device came back, "
        "%.4f s CPU in %.2f s of waiting (%.3f %%), inventoryCount gap %lld, %zu rows recorded "
        "of %lld reports on the line\n",
        kGoneSeconds, resumed, cpu, waited, 100.0 * cpu / waited, lost, counts.size(), sent);
}

// What comes back trickles a byte every 40 ms: each attempt ends after a command's time, so the
// window never freezes for long while it waits, and a signal during an attempt ends it with the
// shutdown sent (nothing, the port being closed) within about a second.
TEST_F(WindowReconnect, ATricklingLineHoldsAnAttemptBrieflyAndASignalEndsIt) {
    sim::Options options;
    options.reportsPerSecond = kReportsPerSecond;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    RawPty line;
    ASSERT_TRUE(line.Ok());
    SwappedLink link;
    link.PointAt(device.Path());
    OpenWindow(link.Path(), [](app::CTalvexSnrDlg& window) { window.SetReconnect(true); });
    bool closed = false;
    const app::CloseOnSignals closeOnSignals([&] {
        closed = true;
        dlg->CloseFromOutside();
    });
    Click(app::IDC_BUTTON_OPEN);
    Click(app::IDC_BUTTON_START);
    ASSERT_TRUE(RunUntil([&] { return Samples() >= 20; }, 10.0));
    link.PointAt(line.SlavePath());
    const Trickle trickle(line);
    device.Server().HangUp();
    ASSERT_TRUE(RunUntil([&] { return dlg->IsWaitingForPort(); }, 10.0));

    // The longest time the event loop went without a tick of a 10 ms timer, over three attempts.
    double longestFreeze = 0;
    double last = NowSeconds();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = NowSeconds();
        longestFreeze = std::max(longestFreeze, now - last);
        last = now;
    });
    ticker.start(10);
    QTest::qWait(3500);
    EXPECT_TRUE(dlg->IsWaitingForPort());
    EXPECT_LT(longestFreeze, 0.6) << "one attempt: a command's time";

    // A signal while an attempt runs: raised from another thread in the middle of one.
    const double signalAt = NowSeconds() + 0.2;
    std::thread signaller([&] {
        while (NowSeconds() < signalAt) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(getpid(), SIGTERM);
    });
    ASSERT_TRUE(RunUntil([&] { return closed && !dlg->isVisible(); }, 5.0));
    signaller.join();
    const double stopSeconds = NowSeconds() - signalAt;
    EXPECT_LT(stopSeconds, 1.0);
    std::printf(
        "[figures] window reconnect on a trickling line: longest freeze %.3f s, signal to "
        "closed %.3f s\n",
        longestFreeze, stopSeconds);
}

}  // namespace
}  // namespace talvex::reliability
