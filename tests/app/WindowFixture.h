#pragma once
// A main window opened for a test, with no machine-specific ports, and the widgets of its
// controls looked up by id.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <memory>

#include "ControlIds.h"
#include "TalvexSnrDlg.h"

namespace talvex::app::testing {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(); }

    void Open() {
        dlg = std::make_unique<CTalvexSnrDlg>();
        dlg->SetPortDevices({});
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }

    QWidget* Item(int id) const { return dlg->GetDlgItem(id); }
    QAbstractButton* Button(int id) const { return qobject_cast<QAbstractButton*>(Item(id)); }
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(Item(id)); }
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(Item(id)); }
    void Click(int id) const { Button(id)->click(); }

    std::unique_ptr<CTalvexSnrDlg> dlg;
};

}  // namespace talvex::app::testing
