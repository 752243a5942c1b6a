/*
 * Extends a window's native system menu through Win32 and picks its commands out of the native
 * messages. Each function looks the menu up from the window handle, so no state is kept here. The
 * id given on appending later finds the entry for updates and comes back, masked, when it is
 * chosen.
 */
#include "SystemMenuWin.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace talvex::app {

namespace {
// 0xF012 becomes 0xF010. An entry's id needs these bits zero: 0x0015 would come back as 0x0010 and
// not match.
constexpr WPARAM kCommandMask = 0xFFF0;  // the low four bits are the system's own
}  // namespace

bool AppendSystemMenuEntry(uintptr_t hwnd, const wchar_t* text, unsigned id) {
    // FALSE yields the window's own modifiable copy; TRUE would reset the menu to its default.
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(hwnd), FALSE);
    if (menu == nullptr || text == nullptr || text[0] == L'\0') return false;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, id, text);
    return true;
}

bool AppendSystemMenuItem(uintptr_t hwnd, const wchar_t* text, unsigned id) {
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(hwnd), FALSE);
    if (menu == nullptr) return false;
    if (text == nullptr) return AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) != FALSE;
    return AppendMenuW(menu, MF_STRING, id, text) != FALSE;
}

void UpdateSystemMenuItem(uintptr_t hwnd, unsigned id, const wchar_t* text, bool checked) {
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(hwnd), FALSE);
    if (menu == nullptr) return;
    ModifyMenuW(menu, id, MF_BYCOMMAND | MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), id,
                text);
}

bool SystemCommandOf(const void* message, unsigned* id) {
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SYSCOMMAND) return false;
    *id = static_cast<unsigned>(msg->wParam & kCommandMask);
    return true;
}

}  // namespace talvex::app
