#pragma once
// WindowMenu: the menu that holds the About entry and the instrument's additions. On Windows it
// is the window's native system menu (WindowMenuWin.cpp): entries appended to it, their
// WM_SYSCOMMAND recognised among the window's native messages (the window passes them on).
// Elsewhere, where no system menu is reachable, it is a Qt menu of the window (WindowMenuQt.cpp)
// that a right click on the window's background and Alt+Space open. The build picks one.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace talvex::app {

class WindowMenu {
  public:
    /// The menu of window; choosing an entry calls onCommand with its command id.
    WindowMenu(QWidget* window, std::function<void(unsigned id)> onCommand);
    ~WindowMenu();
    WindowMenu(const WindowMenu&) = delete;
    WindowMenu& operator=(const WindowMenu&) = delete;

    /// A separator below the entries so far (none at the top of a menu of its own).
    void AddSeparator();
    /// An entry with this text and command id (a multiple of 16, below 0xF000), checkable or not.
    void AddEntry(const QString& text, unsigned id, bool checkable = false);
    /// Sets the text and the check mark of the entry with this command id.
    void SetEntry(unsigned id, const QString& text, bool checked);
    /// The Qt menu, or nullptr where the entries are in the native system menu.
    QMenu* Menu() const;
    /// A native message of the window (QWidget::nativeEvent): true when it chose an entry.
    bool HandleNativeEvent(const QByteArray& eventType, void* message, qintptr* result);

  private:
    struct Platform;
    std::unique_ptr<Platform> m_platform;
};

}  // namespace talvex::app
