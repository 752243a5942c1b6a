// The window when the device vanishes mid-test: it keeps running, its polls neither crash nor
// spin (CPU of the GUI thread measured while the device is gone), Close works, and Open and
// Start work again once the device is back.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <cstdio>

#include "LineDevices.h"
#include "WindowFaultTest.h"

namespace talvex::reliability {
namespace {

const double kVanishedSeconds = SecondsFromEnvironment("TALVEX_VANISH_SECONDS", 2.0);
constexpr double kMaxCpuShare = 0.05;  // a spinning poll takes a whole core

using WindowVanish = WindowFaultTest;

TEST_F(WindowVanish, KeepsRunningWithoutSpinningAndOpensAgainOnceTheDeviceIsBack) {
    sim::Options options;
    options.reportsPerSecond = 100;
    SimDevice device(options);
    ASSERT_TRUE(device.Start());
    OpenWindow(device.Path());
    Click(app::IDC_BUTTON_OPEN);
    ASSERT_EQ(Text(app::IDC_BUTTON_OPEN), QStringLiteral("Close"));
    Click(app::IDC_BUTTON_START);
    ASSERT_TRUE(RunUntil([&] { return Samples() >= 10; }, 10.0));

    device.Server().HangUp();
    QTest::qWait(300);  // reports still queued are taken
    const int samplesAtVanish = Samples();
    const double cpu0 = ThreadCpuSeconds();
    const double t0 = NowSeconds();
    QTest::qWait(static_cast<int>(kVanishedSeconds * 1000));
    const double cpu = ThreadCpuSeconds() - cpu0;
    const double wall = NowSeconds() - t0;
    EXPECT_LT(cpu, kMaxCpuShare * wall) << cpu << " s CPU in " << wall << " s";
    std::printf("[figures] window, device gone: %.4f s CPU in %.2f s\n", cpu, wall);
    EXPECT_EQ(Samples(), samplesAtVanish);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->TimerElapse(1), 50) << "still polling";

    Click(app::IDC_BUTTON_START);  // Stop: its commands fail, with the window's messages
    Click(app::IDC_BUTTON_OPEN);   // Close
    EXPECT_EQ(Text(app::IDC_BUTTON_OPEN), QStringLiteral("Open"));
    EXPECT_EQ(dlg->m_hPort, InvalidPortHandle());

    ASSERT_TRUE(device.Server().ComeBack());
    messages.clear();
    Click(app::IDC_BUTTON_OPEN);
    ASSERT_EQ(Text(app::IDC_BUTTON_OPEN), QStringLiteral("Close")) << messages.size();
    const int before = Samples();
    Click(app::IDC_BUTTON_START);
    EXPECT_TRUE(RunUntil([&] { return Samples() >= before + 10 || Samples() < before; }, 10.0));
    Click(app::IDC_BUTTON_START);
    Click(app::IDC_BUTTON_OPEN);
}

}  // namespace
}  // namespace talvex::reliability
