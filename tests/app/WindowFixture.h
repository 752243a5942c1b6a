#pragma once
// A main window opened for a test, with no machine-specific ports, and the widgets of its
// controls looked up by id.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <ostream>

#include "ControlIds.h"
#include "TalvexSnrDlg.h"

/// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace talvex::app::testing {

/// The controls that Open, Start, Stop and Close move, as the state table has them.
struct PortState {
    bool lists;  // port and baud list
    const char* openText;
    bool start;
    const char* startText;
    bool settings;  // the Set buttons, antenna select and the hidden alarm read
    bool modes;     // the two mode radios
};
inline constexpr PortState kNoPort{true, "Open", false, "Start", false, false};
inline constexpr PortState kIdle{false, "Close", true, "Start", true, true};
inline constexpr PortState kRunning{false, "Close", true, "Stop", false, true};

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

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(); }

  public:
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

    void ExpectState(const PortState& e) const {
        EXPECT_EQ(Item(IDC_COMBO_PORT)->isEnabled(), e.lists);
        EXPECT_EQ(Item(IDC_COMBO_BAUD)->isEnabled(), e.lists);
        EXPECT_EQ(Button(IDC_BUTTON_OPEN)->text(), e.openText);
        EXPECT_EQ(Item(IDC_BUTTON_START)->isEnabled(), e.start);
        EXPECT_EQ(Button(IDC_BUTTON_START)->text(), e.startText);
        for (int id : {IDC_BUTTON_SETALARM, IDC_BUTTON_GETALARM, IDC_BUTTON_SETMODDEPTH,
                       IDC_BUTTON_SETTIMING, IDC_BUTTON_SETANTENNA, IDC_BUTTON_SETRF,
                       IDC_BUTTON_SELECTANTENNA}) {
            EXPECT_EQ(Item(id)->isEnabled(), e.settings) << id;
        }
        for (int id : {IDC_RADIO_COMPLEMENTARY, IDC_RADIO_FREE}) {
            EXPECT_EQ(Item(id)->isEnabled(), e.modes) << id;
        }
        // Never disabled by the port's state.
        for (int id : {IDC_BUTTON_CLEAR, IDC_EDIT_PAALARM, IDC_EDIT_FWT, IDC_EDIT_NRT,
                       IDC_COMBO_MODDEPTH, IDC_COMBO_RF, IDC_COMBO_ANTCOUNT, IDC_COMBO_ANTINDEX}) {
            EXPECT_TRUE(Item(id)->isEnabled()) << id;
        }
    }

    std::unique_ptr<CTalvexSnrDlg> dlg;
};

}  // namespace talvex::app::testing
