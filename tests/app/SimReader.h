#pragma once
// The main window against the simulated reader on a pseudo-terminal: the window opens with the
// simulator's device selected; the frames the simulator received are read back as hex.

#include <QElapsedTimer>
#include <functional>
#include <string>

#include "MessageRecorder.h"
#include "PtyServer.h"
#include "WindowFixture.h"

namespace talvex::app::testing {

// Requests of reader address 1, as the protocol writes them.
inline constexpr char kConfigSystem1[] = "7E 55 0E 00 00 01 00 F4 00 02 01 00 17 01 01 DC 84";
inline constexpr char kConfigSystem0[] = "7E 55 0E 00 00 01 00 F4 00 02 01 00 07 01 01 49 01";
inline constexpr char kControlRfReset[] = "7E 55 0A 00 00 01 00 F0 00 02 00 67 15";
inline constexpr char kRunTest1[] = "7E 55 09 00 00 01 00 05 00 01 00 0C";
inline constexpr char kRunTest0[] = "7E 55 09 00 00 01 00 05 00 00 89 1D";

inline std::string HexOf(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

/// Runs the event loop until done() holds or timeoutMs passes; whether it held.
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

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
        std::vector<std::string> frames;
        const auto all = server->ReceivedRequests();
        for (size_t i = seen; i < all.size(); ++i) frames.push_back(HexOf(all[i]));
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
