#pragma once
// The window under faults, in-process on Qt's offscreen platform: a main window opened on a
// port at 115200 baud, its message boxes recorded (questions answered Yes), and the event loop
// run until something holds.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "MessageBox.h"
#include "TalvexSnrDlg.h"
#include "Usage.h"

namespace talvex::reliability {

class WindowFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_previous = app::SetMessageBoxHandler([this](QWidget*, const app::MessageRequest& r) {
            messages.push_back(r.text);
            return r.buttons == app::MessageButtons::Ok ? app::MessageAnswer::Ok
                                                        : app::MessageAnswer::Yes;
        });
    }
    void TearDown() override {
        dlg.reset();
        app::SetMessageBoxHandler(std::move(m_previous));
    }

    /// Opens the window on port; beforeShow sets what must be set before it opens.
    void OpenWindow(const std::string& port,
                    const std::function<void(app::CTalvexSnrDlg&)>& beforeShow = {}) {
        dlg = std::make_unique<app::CTalvexSnrDlg>();
        dlg->SetPortDevices({});
        dlg->SetRequestedPort(QString::fromStdString(port));
        if (beforeShow) beforeShow(*dlg);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        qobject_cast<QComboBox*>(dlg->GetDlgItem(app::IDC_COMBO_BAUD))
            ->setCurrentText(QStringLiteral("115200"));
    }
    void Click(int id) { qobject_cast<QAbstractButton*>(dlg->GetDlgItem(id))->click(); }
    QString Text(int id) { return qobject_cast<QAbstractButton*>(dlg->GetDlgItem(id))->text(); }
    int Samples() const { return dlg->m_viewSnr.SampleCount(); }

    /// Runs the event loop until done() or seconds pass.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double t0 = NowSeconds();
        while (!done()) {
            if (NowSeconds() - t0 > seconds) return false;
            QTest::qWait(20);
        }
        return true;
    }

    std::unique_ptr<app::CTalvexSnrDlg> dlg;
    std::vector<QString> messages;

  private:
    app::MessageBoxHandler m_previous;
};

}  // namespace talvex::reliability
