#pragma once
// CAboutDlg: the About box (template 100), modal, centred over the main window.

#include "Dialog.h"

namespace talvex::app {

class CAboutDlg : public CDialog {
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace talvex::app
