// The window's menu where there is no reachable system menu: a Qt menu of the window, opened by
// Alt+Space (as the system menu opens) and by the window's context-menu handler.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>
#include <map>

#include "WindowMenu.h"

namespace talvex::app {

struct WindowMenu::Platform {
    QMenu* menu = nullptr;  // owned by the window
    std::function<void(unsigned)> onCommand;
    std::map<unsigned, QAction*> entries;
};

WindowMenu::WindowMenu(QWidget* window, std::function<void(unsigned id)> onCommand)
    : m_platform(std::make_unique<Platform>()) {
    m_platform->menu = new QMenu(window);
    m_platform->onCommand = std::move(onCommand);
    // As a shortcut it comes before the focused control, which would take the space for itself.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    QMenu* menu = m_platform->menu;
    QObject::connect(shortcut, &QShortcut::activated, menu,
                     [menu, window] { menu->exec(window->mapToGlobal(QPoint(0, 0))); });
}

WindowMenu::~WindowMenu() = default;

void WindowMenu::AddSeparator() {
    if (!m_platform->menu->actions().isEmpty()) m_platform->menu->addSeparator();
}

void WindowMenu::AddEntry(const QString& text, unsigned id, bool checkable) {
    Platform* platform = m_platform.get();
    QAction* action = platform->menu->addAction(text, platform->menu,
                                                [platform, id] { platform->onCommand(id); });
    action->setCheckable(checkable);
    platform->entries[id] = action;
}

void WindowMenu::SetEntry(unsigned id, const QString& text, bool checked) {
    const auto found = m_platform->entries.find(id);
    if (found == m_platform->entries.end()) return;
    found->second->setText(text);
    if (found->second->isCheckable()) found->second->setChecked(checked);
}

QMenu* WindowMenu::Menu() const {
    return m_platform->menu;
}

bool WindowMenu::HandleNativeEvent(const QByteArray&, void*, qintptr*) {
    return false;  // the Qt menu's entries call onCommand themselves
}

}  // namespace talvex::app
