#include "TalvexSnr.h"

#include "TalvexSnrDlg.h"

namespace talvex::app {

CTalvexSnrApp theApp;

bool CTalvexSnrApp::InitInstance() {
    CTalvexSnrDlg dlg;
    if (!m_options.port.isEmpty()) dlg.SetRequestedPort(m_options.port);
    m_pMainWnd = &dlg;
    dlg.exec();  // the result is not acted on
    m_pMainWnd = nullptr;
    return false;
}

}  // namespace talvex::app
