#pragma once
// The main window against the simulated reader on a pseudo-terminal: the window opens with the
// simulator's device selected; the frames the simulator received are read back as hex.

#include <functional>
#include <string>

#include "MessageRecorder.h"
#include "PtyServer.h"
#include "SequenceFrames.h"
#include "WindowFixture.h"

namespace talvex::app::testing {

using talvex::testing::HexOf;
using talvex::testing::kConfigSystem0;
using talvex::testing::kConfigSystem1;
using talvex::testing::kControlRfReset;
using talvex::testing::kRunTest0;
using talvex::testing::kRunTest1;

class SimReaderTest : public WindowTest {
  protected:
    void SetUp() override {}

    /// Starts the simulator with these options and opens the window on its device.
    void StartWith(sim::Options options = {}) {
        server = std::make_unique<sim::PtyServer>(std::move(options));
        ASSERT_TRUE(server->Start());
        device = QString::fromStdString(server->DevicePath());
        dlg = std::make_unique<CTalvexSnrDlg>();
        dlg->SetPortDevices({});
        dlg->SetRequestedPort(device);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }

    void TearDown() override {
        dlg.reset();
        if (server) server->Stop();
    }

    /// The requests received since the last call, as hex.
    std::vector<std::string> NewRequests() {
        const auto all = server->ReceivedRequests();
        std::vector<std::string> frames = talvex::testing::HexFrames(all, seen);
        seen = all.size();
        return frames;
    }

    std::unique_ptr<sim::PtyServer> server;
    QString device;
    size_t seen = 0;
    MessageRecorder messages;
};

using Frames = std::vector<std::string>;

}  // namespace talvex::app::testing
