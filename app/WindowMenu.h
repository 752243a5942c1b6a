#pragma once
// WindowMenu: the menu that holds the About entry and the instrument's additions, made from the
// window's command table (one WindowCommand per entry). On Windows it is the window's native
// system menu (WindowMenuWin.cpp): entries appended to it, their WM_SYSCOMMAND recognised among
// the window's native messages (TakeNativeEvent). Elsewhere, where no system menu is reachable,
// it is a Qt menu of the window (WindowMenuQt.cpp) that a right click on the window's background
// and Alt+Space open. The build picks one; WindowMenu.cpp holds what both share.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QMenu;
class QWidget;

namespace talvex::app {

/// The id of a separator row.
inline constexpr unsigned kMenuSeparator = 0;

/// One row of a window's command table: an entry of its menu, or a separator.
struct WindowCommand {
    /// The system command (a multiple of 16, below 0xF000), or kMenuSeparator.
    unsigned id = kMenuSeparator;
    /// The entry's text as it reads now: translated, following the window's state. An entry
    /// whose text is empty when the menu is made is left out, and so is a separator that no
    /// entry follows.
    std::function<QString()> text;
    /// Whether the entry is checked now; empty for an entry without a check mark.
    std::function<bool()> checked;
    /// What choosing the entry does.
    std::function<void()> handler;
};

/// The entry of the system command nID (its low four bits, the system's own, ignored); null when
/// no entry has it.
const WindowCommand* FindCommand(std::span<const WindowCommand> commands, unsigned nID);

class WindowMenu {
  public:
    /// The menu of window with the entries of commands in their order (the table outlives the
    /// menu); choosing an entry calls onCommand with its command id.
    WindowMenu(QWidget* window, std::span<const WindowCommand> commands,
               std::function<void(unsigned id)> onCommand);
    ~WindowMenu();
    WindowMenu(const WindowMenu&) = delete;
    WindowMenu& operator=(const WindowMenu&) = delete;

    /// Reads every entry's text and check mark from its row again.
    void Update();
    /// The Qt menu, or nullptr where the entries are in the native system menu.
    QMenu* Menu() const;
    /// For the window's nativeEvent: true when message is the command of an entry, which has
    /// then been carried out. Sent and posted commands both come this way (Qt passes them to no
    /// native event filter).
    bool TakeNativeEvent(const QByteArray& eventType, void* message, qintptr* result);

  private:
    struct Platform;

    /// The entries of the table, each separator only where an entry follows it.
    void AddEntries();
    /// True when the menu holds an entry of this command id.
    bool Shows(unsigned id) const;
    // Each platform's own: a separator below the entries so far, an entry appended (false when
    // the menu would not take it), an entry's text and check mark set from its row.
    void AddSeparator();
    bool AddEntry(const WindowCommand& command, const QString& text);
    void SetEntry(const WindowCommand& command);

    std::span<const WindowCommand> m_commands;
    std::vector<const WindowCommand*> m_shown;  // the rows with an entry, in order
    std::function<void(unsigned)> m_onCommand;
    std::unique_ptr<Platform> m_platform;
};

}  // namespace talvex::app
