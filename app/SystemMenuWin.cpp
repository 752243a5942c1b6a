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
constexpr WPARAM kCommandMask = 0xFFF0;  // the low four bits are the system's own
}  // namespace

bool AppendSystemMenuEntry(uintptr_t hwnd, const wchar_t* text, unsigned id) {
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(hwnd), FALSE);
    if (menu == nullptr || text == nullptr || text[0] == L'\0') return false;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, id, text);
    return true;
}

bool SystemCommandOf(const void* message, unsigned* id) {
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SYSCOMMAND) return false;
    *id = static_cast<unsigned>(msg->wParam & kCommandMask);
    return true;
}

}  // namespace talvex::app
