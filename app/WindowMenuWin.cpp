// The window's menu on Windows: the native system menu. Entries are appended with AppendMenuW;
// the WM_SYSCOMMAND of a chosen one is taken from the window's native messages before Qt passes
// it to the default window procedure (which would ignore an unknown command).

#include <windows.h>

#include <QByteArray>
#include <QWidget>
#include <string>

#include "WindowMenu.h"

namespace talvex::app {

struct WindowMenu::Platform {
    QWidget* window = nullptr;

    HMENU Menu() const { return GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE); }
};

WindowMenu::WindowMenu(QWidget* window, std::span<const WindowCommand> commands,
                       std::function<void(unsigned id)> onCommand)
    : m_commands(commands),
      m_onCommand(std::move(onCommand)),
      m_platform(std::make_unique<Platform>()) {
    m_platform->window = window;
    AddEntries();
    Update();
}

WindowMenu::~WindowMenu() = default;

void WindowMenu::AddSeparator() {
    if (HMENU menu = m_platform->Menu()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

bool WindowMenu::AddEntry(const WindowCommand& command, const QString& text) {
    HMENU menu = m_platform->Menu();
    if (menu == nullptr) return false;
    const std::wstring wide = text.toStdWString();
    return AppendMenuW(menu, MF_STRING, command.id, wide.c_str()) != FALSE;
}

void WindowMenu::SetEntry(const WindowCommand& command) {
    HMENU menu = m_platform->Menu();
    if (menu == nullptr) return;
    const std::wstring wide = command.text().toStdWString();
    const bool checked = command.checked && command.checked();
    ModifyMenuW(menu, command.id, MF_BYCOMMAND | MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED),
                command.id, wide.c_str());
}

QMenu* WindowMenu::Menu() const {
    return nullptr;
}

bool WindowMenu::TakeNativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (eventType != "windows_generic_MSG" || message == nullptr) return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SYSCOMMAND) return false;
    const WindowCommand* command = FindCommand(m_commands, static_cast<unsigned>(msg->wParam));
    if (command == nullptr || !Shows(command->id)) return false;
    if (result != nullptr) *result = 0;
    m_onCommand(command->id);
    return true;
}

}  // namespace talvex::app
