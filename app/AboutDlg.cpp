/*
 * Passes the About template to CDialog, whose base behaviour does the rest, and sets the icon.
 */
#include "AboutDlg.h"

#include "AppIcon.h"

namespace talvex::app {

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(AboutBoxTemplate(), parent) {
    setWindowIcon(AppIcon());
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

}  // namespace talvex::app
