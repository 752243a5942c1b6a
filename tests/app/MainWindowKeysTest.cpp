// Reading the fields, Enter and Esc, and the About box.

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "MessageRecorder.h"
#include "WindowFixture.h"

namespace talvex::app::testing {
namespace {

// The integer prompt answers bad text in the signed edits 1008 and 1035, the positive prompt bad
// text in the unsigned edit 1015. The curly quotes are part of the second text, so the comparison
// fails without them.
const QString kIntegerPrompt = QString::fromUtf8("请键入一个整数。");
const QString kPositivePrompt = QString::fromUtf8("“请填入一个正整数。”");

// The recorder is what the tests below inspect to tell whether a message box was requested and
// with what text. As a member it is new for each test, so no requests carry over from one test to
// the next.
class Fields : public WindowTest {
  protected:
    MessageRecorder messages;
};

// UpdateData(true) takes the edits in the order 1008, 1015, 1035 and stops at the first bad one.
// What was read before that point stays in the members; nothing is rolled back.
TEST_F(Fields, ReadingStopsAtTheFirstRefusedEdit) {
    struct Case {
        const char* paAlarm;
        const char* fwt;
        const char* nrt;
        bool ok;
        int refusedId;  // the edit that gets the prompt and the focus
        // Null in the rows that succeed. It is dereferenced only after the loop has left those
        // rows with continue.
        const QString* prompt;
        int32_t paAfter;
        uint32_t fwtAfter;
        int32_t nrtAfter;
    };
    // Blanks around a number are accepted, so " 42 " reads as 42, but a blank inside it is
    // refused. In the row "-40", "", "700" the first edit is stored as -40, the empty Fwt is
    // refused, and Fwt and Nrt keep 2 and 500. A "-1" in Fwt is refused rather than wrapped to a
    // large unsigned value.
    const Case cases[] = {
        {" 42 ", "\t9", "700 ", true, 0, nullptr, 42, 9, 700},
        {"4 2", "9", "700", false, 1008, &kIntegerPrompt, 100, 2, 500},
        {"4a", "9", "700", false, 1008, &kIntegerPrompt, 100, 2, 500},
        {"", "9", "700", false, 1008, &kIntegerPrompt, 100, 2, 500},
        {"-40", "", "700", false, 1015, &kPositivePrompt, -40, 2, 500},
        {"70", "-1", "700", false, 1015, &kPositivePrompt, 70, 2, 500},
        {"70", "4a", "700", false, 1015, &kPositivePrompt, 70, 2, 500},
        {"70", "9", "7 0", false, 1035, &kIntegerPrompt, 70, 9, 500},
        {"70", "9", "-7", true, 0, nullptr, 70, 9, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paAlarm) + "|" + c.fwt + "|" + c.nrt);
        // The starting values 100, 2 and 500 differ from every good number in the table, so a
        // member that was stored can be told from one that was left alone.
        dlg->m_nPaAlarm = 100;
        dlg->m_nFwt = 2;
        dlg->m_nNrt = 500;
        dlg->m_nAntennaMode = 1;  // a radio group read after Fwt keeps its value too
        messages.Clear();
        // setText puts in letters and signs that typing would not let through, so the reading
        // itself has to refuse them.
        Edit(1008)->setText(QString::fromUtf8(c.paAlarm));
        Edit(1015)->setText(QString::fromUtf8(c.fwt));
        Edit(1035)->setText(QString::fromUtf8(c.nrt));
        // Focus starts on a control that no row refuses. The focus check at the end can therefore
        // pass only if the refusal moved it.
        Item(1000)->setFocus();
        EXPECT_EQ(dlg->UpdateData(true), c.ok);
        EXPECT_EQ(dlg->m_nPaAlarm, c.paAfter);
        EXPECT_EQ(dlg->m_nFwt, c.fwtAfter);
        EXPECT_EQ(dlg->m_nNrt, c.nrtAfter);
        if (c.ok) {
            EXPECT_TRUE(messages.Requests().empty());
            EXPECT_EQ(dlg->m_nAntennaMode, -1) << "no radio checked reads as -1";
            continue;
        }
        // Refusals at 1008 and 1015 come before the radio group is read, so its preset 1 survives.
        // For a refusal at 1035 the group's value is not checked.
        if (c.refusedId != 1035) {
            EXPECT_EQ(dlg->m_nAntennaMode, 1);
        }
        ASSERT_EQ(messages.Requests().size(), 1u);
        const MessageRequest& box = messages.Requests()[0];
        EXPECT_EQ(box.text, *c.prompt);
        EXPECT_EQ(box.caption, QStringLiteral("TalvexSnr"));
        EXPECT_EQ(box.icon, MessageIcon::Warning);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_EQ(QApplication::focusWidget(), Item(c.refusedId));
        // The refused text is selected as a whole, so the next key typed replaces it. For an empty
        // edit both sides are empty.
        EXPECT_EQ(Edit(c.refusedId)->selectedText(), Edit(c.refusedId)->text());
    }
}

// UpdateData(false) goes the other way, from members to edits. 4000000000 is above the signed
// 32-bit maximum of 2147483647; formatted as signed it would show as -294967296.
TEST_F(Fields, WritingShowsTheMembersInDecimal) {
    dlg->m_nPaAlarm = -12;
    dlg->m_nFwt = 4000000000u;
    dlg->m_nNrt = 2147483647;
    dlg->UpdateData(false);
    EXPECT_EQ(Edit(1008)->text(), "-12");
    EXPECT_EQ(Edit(1015)->text(), "4000000000");
    EXPECT_EQ(Edit(1035)->text(), "2147483647");
}

// The first accepted key replaces the selected default text. Typing drops the minus too, although
// a negative number put in by setText reads well.
TEST_F(Fields, EditsTakeTypedDigitsOnly) {
    QLineEdit* edit = Edit(1008);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "4a-2 ");
    EXPECT_EQ(edit->text(), "42");
    // No horizontal scrolling: typing stops once the edit is full.
    QTest::keyClicks(edit, QString(40, u'9'));
    // "42" and forty nines would make 42 characters, so at least three of the keys must have been
    // dropped.
    EXPECT_LT(edit->text().size(), 40);
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
}

using Keys = Fields;

// Return in an edit takes the OK path, which reads the fields first. The refusal of the empty Fwt
// stops the close and moves the focus from 1008 to 1015.
TEST_F(Keys, EnterWithAnEmptyFwtPromptsAndKeepsTheWindowOpen) {
    Edit(1015)->clear();
    Edit(1008)->setFocus();
    QTest::keyClick(Edit(1008), Qt::Key_Return);
    EXPECT_EQ(messages.Texts(), std::vector<QString>{kPositivePrompt});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->IsDestroyed());
    EXPECT_EQ(QApplication::focusWidget(), Item(1015));
}

TEST_F(Keys, EnterWithGoodFieldsClosesTheWindow) {
    Edit(1015)->setText("7");
    Edit(1008)->setFocus();
    // The keypad's Enter is a key code of its own in Qt, so it is tested apart from Return.
    QTest::keyClick(Edit(1008), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(dlg->IsDestroyed());
    // The window opens with Fwt at 2, so a 7 here shows that OK read the edits before it closed.
    // The dialog object can still be examined after its window is destroyed.
    EXPECT_EQ(dlg->m_nFwt, 7u);
}

TEST_F(Keys, EnterOnAFocusedPushButtonPressesIt) {
    int clicks = 0;
    QObject::connect(Button(1012), &QAbstractButton::clicked, [&] { ++clicks; });
    Edit(1015)->clear();  // OK would prompt
    Button(1012)->setFocus();
    QTest::keyClick(Button(1012), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(messages.Requests().empty()) << "OK was not run";
    EXPECT_TRUE(dlg->isVisible());
}

// The empty Fwt is the probe: had either way of closing read the fields, a prompt would have been
// recorded.
TEST_F(Keys, EscAndTheCloseBoxCloseWithoutReading) {
    Edit(1015)->clear();
    dlg->m_nFwt = 2;
    QTest::keyClick(Edit(1008), Qt::Key_Escape);
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(dlg->IsDestroyed());
    EXPECT_EQ(dlg->m_nFwt, 2u);

    // The first half left the window destroyed, so the close box needs a newly opened one.
    Open();
    Edit(1015)->clear();
    EXPECT_TRUE(dlg->close());
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(dlg->IsDestroyed());
}

// The group runs 1022, 1023, 1020 and the arrows go round it in both directions. Landing on a
// radio checks it, while landing on the check box only focuses it. The three controls start
// disabled and have to be enabled first.
TEST_F(Keys, ArrowsMoveWithinTheGroupAndChooseRadios) {
    for (int id : {1022, 1023, 1020}) Item(id)->setEnabled(true);
    Click(1022);
    Item(1022)->setFocus();
    // Each key goes to whatever has the focus now, so every press continues from where the last
    // one landed.
    auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), Item(1023));
    EXPECT_TRUE(Button(1023)->isChecked());
    EXPECT_FALSE(Button(1022)->isChecked());
    press(Qt::Key_Down);  // the check box that ends the group: focused, not toggled
    EXPECT_EQ(QApplication::focusWidget(), Item(1020));
    EXPECT_FALSE(Button(1020)->isChecked());
    press(Qt::Key_Right);  // round to the start of the group
    EXPECT_EQ(QApplication::focusWidget(), Item(1022));
    EXPECT_TRUE(Button(1022)->isChecked());
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), Item(1020));
    Item(1020)->setEnabled(false);
    Item(1023)->setFocus();
    press(Qt::Key_Right);  // a disabled control is passed over
    EXPECT_EQ(QApplication::focusWidget(), Item(1022));
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(Keys, TheMenuEntryOpensTheAboutBox) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the entry is in the native system menu";
#endif
    ASSERT_NE(dlg->SystemMenu(), nullptr);
    const QList<QAction*> actions = dlg->SystemMenu()->actions();
    ASSERT_FALSE(actions.empty());  // About first; the instrument's entries follow
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("关于 TalvexSnr(&A)..."));

    QStringList texts;
    QString caption;
    bool modal = false;
    QWidget* owner = nullptr;
    QSize size;
    // The box is modal, so trigger() does not return until it closes. The timer has to be set
    // beforehand: it fires inside the box's own event loop, copies what is to be checked into the
    // locals above, and clicks the button that lets trigger() return.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        caption = about->windowTitle();
        modal = about->isModal();
        owner = about->parentWidget();
        size = about->size();
        for (QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
        auto buttons = about->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), QString::fromUtf8("确定"));
        EXPECT_TRUE(buttons[0]->isDefault());
        buttons[0]->click();
    });
    actions[0]->trigger();
    EXPECT_EQ(caption, QString::fromUtf8("关于 TalvexSnr"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(owner, dlg.get());
    EXPECT_EQ(size, dlg->Units().MapSize(235, 67));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("TalvexSnr 1.0 版")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("侦听Talvex的信噪比")));
    EXPECT_TRUE(dlg->isVisible()) << "closing the About box leaves the window open";
}

TEST_F(Keys, TheMenuOpensOnTheWindowBackgroundOnly) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the entry is in the native system menu";
#endif
    // Returns the popup that a right click at the given point opened, or null if none came. The
    // popup is closed before the helper returns, so the result serves for comparing pointers.
    auto rightClick = [&](QWidget* target, QPoint at) {
        QWidget* shown = nullptr;
        QTimer::singleShot(0, [&] {
            shown = QApplication::activePopupWidget();
            if (shown != nullptr) shown->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        // When no menu opens, no inner event loop has run the timer yet. Running it here sets the
        // result, and keeps the timer from firing after the local it writes to is gone.
        QApplication::processEvents();
        return shown;
    };
    const QPoint background(dlg->width() / 2, dlg->height() - 2);  // under the graphs
    // The point must hit no child widget, or the click would test that child and not the window's
    // background.
    ASSERT_EQ(dlg->childAt(background), nullptr);
    EXPECT_EQ(rightClick(dlg.get(), background), dlg->SystemMenu());
    EXPECT_EQ(rightClick(Button(IDC_BUTTON_OPEN), QPoint(2, 2)), nullptr) << "not on a button";
}

}  // namespace
}  // namespace talvex::app::testing
