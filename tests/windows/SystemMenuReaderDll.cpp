// Loaded into a program by talvex-system-menu.exe: writes the system menu of the window the
// shared block names into it, and unloads again at once.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "SystemMenuShared.h"

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring EntryText(HMENU menu, int position) {
    const int length = GetMenuStringW(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    if (length <= 0) return {};
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
    GetMenuStringW(menu, static_cast<UINT>(position), text.data(), length + 1, MF_BYPOSITION);
    return std::wstring(text.data(), static_cast<size_t>(length));
}

std::string MenuLines(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    const int count = menu != nullptr ? GetMenuItemCount(menu) : -1;
    std::string lines;
    for (int position = 0; position < count; ++position) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        lines += (state & MF_SEPARATOR) != 0 ? "-" : Utf8(EntryText(menu, position));
        if ((state & MF_CHECKED) != 0) lines += " [x]";
        lines += '\n';
    }
    return lines;
}

void WriteMenu() {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE,
                                      talvex::SystemMenuBlockName(GetCurrentProcessId()).c_str());
    if (mapping == nullptr) return;
    if (auto* block = static_cast<talvex::SystemMenuBlock*>(
            MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(talvex::SystemMenuBlock)))) {
        const std::string lines = MenuLines(reinterpret_cast<HWND>(block->window));
        const size_t size = std::min(lines.size(), sizeof(block->text) - 1);
        std::memcpy(block->text, lines.data(), size);
        block->text[size] = '\0';
        UnmapViewOfFile(block);
    }
    CloseHandle(mapping);
}

}  // namespace

// Refuses to stay loaded: the work is done once it has been attached.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    WriteMenu();
    return FALSE;
}
