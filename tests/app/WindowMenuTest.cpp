// The window's menu made from a command table, on the Qt menu of platforms without a reachable
// system menu (the Windows system menu: tests/windows): which rows become entries, where the
// separators go, entries following their rows' state, and the window's menu being its table.

#include <QAction>
#include <QMenu>
#include <vector>

#include "Language.h"
#include "WindowFixture.h"
#include "WindowMenu.h"

namespace talvex::app::testing {
namespace {

struct Shown {
    bool separator;
    QString text;
    bool checkable;
    bool checked;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
    if (s.separator) {
        *os << "----";
        return;
    }
    *os << '"' << s.text.toStdString() << '"' << (s.checkable ? (s.checked ? " [x]" : " [ ]") : "");
}

std::vector<Shown> ShownEntries(const QMenu& menu) {
    std::vector<Shown> shown;
    for (const QAction* action : menu.actions()) {
        shown.push_back({action->isSeparator(), action->isSeparator() ? QString() : action->text(),
                         action->isCheckable(), action->isChecked()});
    }
    return shown;
}

// What the menu of a table shows now: its rows in order, a menu of its own starting with no
// separator.
std::vector<Shown> RowsAsShown(std::span<const WindowCommand> rows) {
    std::vector<Shown> shown;
    for (const WindowCommand& row : rows) {
        if (row.id == kMenuSeparator) {
            if (!shown.empty()) shown.push_back({true, {}, false, false});
            continue;
        }
        const bool checkable = static_cast<bool>(row.checked);
        shown.push_back({false, row.text(), checkable, checkable && row.checked()});
    }
    return shown;
}

TEST(WindowMenu, EntriesFollowTheTableAndTheirRowsState) {
    QWidget window;
    bool on = false;
    QString text = QStringLiteral("Start");
    std::vector<unsigned> chosen;
    const std::vector<WindowCommand> rows = {
        {kMenuSeparator, {}, {}, {}},
        {0x10, [] { return QStringLiteral("About"); }, {}, {}},
        {kMenuSeparator, {}, {}, {}},
        {0x20, [] { return QString(); }, {}, {}},  // no text when the menu is made: left out
        {kMenuSeparator, {}, {}, {}},
        {0x30, [&] { return text; }, {}, {}},
        {0x40, [] { return QStringLiteral("Again"); }, [&] { return on; }, {}},
    };
    WindowMenu menu(&window, rows, [&](unsigned id) { chosen.push_back(id); });
    ASSERT_NE(menu.Menu(), nullptr);
    const std::vector<Shown> made = {{false, "About", false, false},
                                     {true, {}, false, false},
                                     {false, "Start", false, false},
                                     {false, "Again", true, false}};
    EXPECT_EQ(ShownEntries(*menu.Menu()), made) << "one separator, none at the top";

    on = true;
    text = QStringLiteral("Stop");
    menu.Update();
    const std::vector<Shown> updated = {{false, "About", false, false},
                                        {true, {}, false, false},
                                        {false, "Stop", false, false},
                                        {false, "Again", true, true}};
    EXPECT_EQ(ShownEntries(*menu.Menu()), updated);

    for (QAction* action : menu.Menu()->actions()) action->trigger();
    EXPECT_EQ(chosen, (std::vector<unsigned>{0x10, 0x30, 0x40}));
}

TEST(WindowMenu, ACommandIsFoundByItsIdWithoutTheSystemsLowBits) {
    const std::vector<WindowCommand> rows = {
        {kMenuSeparator, {}, {}, {}}, {0x10, {}, {}, {}}, {0x20, {}, {}, {}}};
    EXPECT_EQ(FindCommand(rows, 0x10), &rows[1]);
    EXPECT_EQ(FindCommand(rows, 0x2F), &rows[2]);
    for (const unsigned other : {0x0u, 0x5u, 0x30u, 0xF060u}) {  // a separator, none, SC_CLOSE
        EXPECT_EQ(FindCommand(rows, other), nullptr) << other;
    }
}

class WindowCommands : public WindowTest {
  protected:
    void TearDown() override { SetLanguage(app::Language::Chinese); }
};

TEST_F(WindowCommands, TheWindowsMenuShowsItsCommandTableInEveryState) {
    ASSERT_NE(dlg->SystemMenu(), nullptr);
    EXPECT_EQ(ShownEntries(*dlg->SystemMenu()), RowsAsShown(dlg->Commands()));
    dlg->SetReconnect(true);
    SetLanguage(app::Language::English);
    EXPECT_EQ(ShownEntries(*dlg->SystemMenu()), RowsAsShown(dlg->Commands()));
    EXPECT_EQ(dlg->SystemMenu()->actions().front()->text(), "&About TalvexSnr...");
}

}  // namespace
}  // namespace talvex::app::testing
