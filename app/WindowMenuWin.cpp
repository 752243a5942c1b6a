// The window's menu on Windows: the native system menu. Entries are appended with AppendMenuW;
// the WM_SYSCOMMAND of a chosen one is taken from the window's native messages before Qt passes
// it to the default window procedure (which would ignore an unknown command).

#include <windows.h>

#include <QByteArray>
#include <QWidget>
#include <set>
#include <string>

#include "WindowMenu.h"

namespace talvex::app {
namespace {

constexpr WPARAM kCommandMask = 0xFFF0;  // the low four bits are the system's own

}  // namespace

struct WindowMenu::Platform {
    QWidget* window = nullptr;
    std::function<void(unsigned)> onCommand;
    std::set<unsigned> ids;

    HMENU Menu() const { return GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE); }
};

WindowMenu::WindowMenu(QWidget* window, std::function<void(unsigned id)> onCommand)
    : m_platform(std::make_unique<Platform>()) {
    m_platform->window = window;
    m_platform->onCommand = std::move(onCommand);
}

WindowMenu::~WindowMenu() = default;

void WindowMenu::AddSeparator() {
    if (HMENU menu = m_platform->Menu()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

void WindowMenu::AddEntry(const QString& text, unsigned id, bool) {
    HMENU menu = m_platform->Menu();
    if (menu == nullptr) return;
    const std::wstring wide = text.toStdWString();
    if (AppendMenuW(menu, MF_STRING, id, wide.c_str())) m_platform->ids.insert(id);
}

void WindowMenu::SetEntry(unsigned id, const QString& text, bool checked) {
    HMENU menu = m_platform->Menu();
    if (menu == nullptr || m_platform->ids.count(id) == 0) return;
    const std::wstring wide = text.toStdWString();
    ModifyMenuW(menu, id, MF_BYCOMMAND | MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), id,
                wide.c_str());
}

QMenu* WindowMenu::Menu() const {
    return nullptr;
}

bool WindowMenu::TakeNativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (eventType != "windows_generic_MSG" || message == nullptr) return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SYSCOMMAND) return false;
    const auto id = static_cast<unsigned>(msg->wParam & kCommandMask);
    if (m_platform->ids.count(id) == 0) return false;
    if (result != nullptr) *result = 0;
    m_platform->onCommand(id);
    return true;
}

}  // namespace talvex::app
