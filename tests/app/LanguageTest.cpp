// The window in English on request: every text of the window, its menu, its boxes and its views
// translated, switched at run time from the menu and back to exactly the designed texts, with
// the state of a running test kept.

#include <QLabel>

#include "ControlIds.h"
#include "FakeReader.h"
#include "GraphView.h"
#include "GroupFrame.h"
#include "Language.h"
#include "TemperatureMath.h"

namespace talvex::app::testing {
namespace {

// Every text the window shows: title, controls, list items, the menu's entries.
QStringList WindowTexts(const CTalvexSnrDlg& dlg) {
    QStringList texts{dlg.windowTitle()};
    for (QWidget* control : dlg.TemplateControls()) {
        if (auto* button = qobject_cast<QAbstractButton*>(control)) texts << button->text();
        if (auto* label = qobject_cast<QLabel*>(control)) texts << label->text();
        if (auto* frame = dynamic_cast<CGroupFrame*>(control)) texts << frame->Title();
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        }
    }
    // The menu shows its command table's rows as they read (WindowMenuTest, and the system-menu
    // test on Windows).
    for (const WindowCommand& row : dlg.Commands()) {
        if (row.id != kMenuSeparator) texts << row.text();
    }
    return texts;
}

bool HasHan(const QString& text) {
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Han) return true;
    }
    return false;
}

// The PA view's read-out as its next paint draws it (a temperature view shows one while empty).
QString PaReadout(const CTalvexSnrDlg& dlg) {
    auto* view = dynamic_cast<CGraphView*>(dlg.GetDlgItem(IDC_STATIC_PA));
    view->Render(view->contentsRect().size());
    return view->LastReadout();
}

bool EnglishChecked(const CTalvexSnrDlg& dlg) {
    return FindCommand(dlg.Commands(), IDM_ENGLISH)->checked();
}

class Language : public FakeReaderTest {
  protected:
    void TearDown() override {
        FakeReaderTest::TearDown();
        SetLanguage(app::Language::Chinese);
    }
};

TEST_F(Language, TheMenuSwitchesEveryTextAndBackToTheDesignedOnesKeepingTheTest) {
    AnswerAll();
    const QStringList designed = WindowTexts(*dlg);
    EXPECT_TRUE(designed.contains(QString::fromUtf8("天线控制1")));
    EXPECT_EQ(PaReadout(*dlg), QString::fromUtf8("Point: 00度"));
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    ExpectState(kRunning);
    ASSERT_NE(FindCommand(dlg->Commands(), IDM_ENGLISH), nullptr);
    EXPECT_FALSE(EnglishChecked(*dlg));

    dlg->OnSysCommand(IDM_ENGLISH);
    EXPECT_EQ(CurrentLanguage(), app::Language::English);
    EXPECT_TRUE(EnglishChecked(*dlg));
    const QStringList translated = WindowTexts(*dlg);
    for (const QString& text : translated) EXPECT_FALSE(HasHan(text)) << text.toStdString();
    EXPECT_TRUE(translated.contains("Antenna control 1"));
    EXPECT_TRUE(translated.contains("&About TalvexSnr..."));
    ExpectState(kRunning);  // "Close" and "Stop" stay: they show the state
    EXPECT_EQ(views::TemperatureCursorReadout(25), "Point: 25°C");
    EXPECT_EQ(PaReadout(*dlg), "Point: 00°C");
    Click(IDC_BUTTON_START);  // Stop, decided by the state, not by the caption
    ExpectState(kIdle);
    messages.Clear();
    Click(IDC_BUTTON_SETRF);
    EXPECT_EQ(messages.Texts(), std::vector<QString>{"RF control succeeded"});

    dlg->OnSysCommand(IDM_ENGLISH);
    EXPECT_EQ(CurrentLanguage(), app::Language::Chinese);
    Click(IDC_BUTTON_OPEN);  // Close: the texts as the window opened with
    EXPECT_EQ(WindowTexts(*dlg), designed);
    EXPECT_EQ(views::TemperatureCursorReadout(25), QString::fromUtf8("Point: 25度"));
    EXPECT_EQ(PaReadout(*dlg), QString::fromUtf8("Point: 00度"));
}

TEST_F(Language, BoxesAndTheirDetailsSpeakEnglish) {
    ASSERT_TRUE(SetLanguage(app::Language::English));
    dlg->SetPortOpener([](const char*, const char*) {
        errno = EACCES;
        return static_cast<PortHandle>(nullptr);
    });
    ::testing::internal::CaptureStderr();
    Click(IDC_BUTTON_OPEN);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "Cannot open the serial port!");
    EXPECT_TRUE(messages.Requests()[0].details.startsWith("Port: COM1\nDevice: /dev/ttyS0\n"))
        << messages.Requests()[0].details.toStdString();
    EXPECT_FALSE(HasHan(messages.Requests()[0].details));
}

}  // namespace
}  // namespace talvex::app::testing
