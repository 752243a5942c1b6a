#pragma once
// The native system menu of a window on Windows: appending the About entry, and recognising its
// command among the window's native messages. Plain types only, so that windows.h stays in the
// one source file that needs it.

#include <cstdint>

namespace talvex::app {

/// Appends a separator and the entry (command id) to the system menu of the window hwnd; false
/// when the window has no system menu or the text is empty.
bool AppendSystemMenuEntry(uintptr_t hwnd, const wchar_t* text, unsigned id);

/// Appends an entry (command id) to the system menu of the window hwnd, or a separator when
/// text is null; false when the window has no system menu.
bool AppendSystemMenuItem(uintptr_t hwnd, const wchar_t* text, unsigned id);

/// Sets the text and the check mark of the entry with this command id.
void UpdateSystemMenuItem(uintptr_t hwnd, unsigned id, const wchar_t* text, bool checked);

/// When message (a MSG) is WM_SYSCOMMAND, its command id with the low four bits cleared.
bool SystemCommandOf(const void* message, unsigned* id);

}  // namespace talvex::app
