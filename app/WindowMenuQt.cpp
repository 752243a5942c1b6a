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
    std::map<unsigned, QAction*> entries;
};

WindowMenu::WindowMenu(QWidget* window, std::span<const WindowCommand> commands,
                       std::function<void(unsigned id)> onCommand)
    : m_commands(commands),
      m_onCommand(std::move(onCommand)),
      m_platform(std::make_unique<Platform>()) {
    m_platform->menu = new QMenu(window);
    // As a shortcut it comes before the focused control, which would take the space for itself.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    QMenu* menu = m_platform->menu;
    QObject::connect(shortcut, &QShortcut::activated, menu,
                     [menu, window] { menu->exec(window->mapToGlobal(QPoint(0, 0))); });
    AddEntries();
    Update();
}

WindowMenu::~WindowMenu() = default;

void WindowMenu::AddSeparator() {
    if (!m_platform->menu->actions().isEmpty()) m_platform->menu->addSeparator();
}

bool WindowMenu::AddEntry(const WindowCommand& command, const QString& text) {
    const unsigned id = command.id;
    QAction* action =
        m_platform->menu->addAction(text, m_platform->menu, [this, id] { m_onCommand(id); });
    action->setCheckable(static_cast<bool>(command.checked));
    m_platform->entries[id] = action;
    return true;
}

void WindowMenu::SetEntry(const WindowCommand& command) {
    QAction* action = m_platform->entries.at(command.id);
    action->setText(command.text());
    if (command.checked) action->setChecked(command.checked());
}

QMenu* WindowMenu::Menu() const {
    return m_platform->menu;
}

bool WindowMenu::TakeNativeEvent(const QByteArray&, void*, qintptr*) {
    return false;
}

}  // namespace talvex::app
