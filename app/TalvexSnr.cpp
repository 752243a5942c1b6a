#include "TalvexSnr.h"

#include <memory>

#include "Language.h"
#include "MessageBox.h"
#include "OutsideClose.h"
#include "TalvexSnrDlg.h"
#include "WindowTexts.h"

#if TALVEX_HAVE_SIM
#include "PtyServer.h"
#endif

namespace talvex::app {

CTalvexSnrApp theApp;

namespace {

#if TALVEX_HAVE_SIM
// The demo's reader: a healthy simulated reader at address 1 on a pseudo-terminal.
std::unique_ptr<sim::PtyServer> StartDemoReader() {
    auto server = std::make_unique<sim::PtyServer>(sim::Options{});
    if (!server->Start()) return nullptr;
    return server;
}
#endif

}  // namespace

bool HasDemo() {
    return TALVEX_HAVE_SIM != 0;
}

bool CTalvexSnrApp::InitInstance() {
    CTalvexSnrDlg dlg;
    if (!m_options.port.isEmpty()) dlg.SetRequestedPort(m_options.port);
    if (!m_options.logFile.isEmpty()) dlg.SetStartLogFile(m_options.logFile);
    dlg.SetReconnect(m_options.reconnect);
#if TALVEX_HAVE_SIM
    std::unique_ptr<sim::PtyServer> demo;
    if (m_options.demo) {
        demo = StartDemoReader();
        if (!demo) {
            ShowFailure(nullptr, Tr(texts::kDemoFailed), {},
                        QStringLiteral("the simulated reader could not be started"));
            m_exitCode = 1;
            return false;
        }
        dlg.SetRequestedPort(QString::fromStdString(demo->DevicePath()));
    }
#endif
    m_pMainWnd = &dlg;
    const CloseOnSignals closeOnSignals([&dlg] { dlg.CloseFromOutside(); });
    dlg.exec();  // the result is not acted on
    m_pMainWnd = nullptr;
    // The window has shut the reader down (OnDestroy) before the simulated one stops.
#if TALVEX_HAVE_SIM
    if (demo) demo->Stop();
#endif
    return false;
}

}  // namespace talvex::app
