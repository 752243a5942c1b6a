#pragma once
// The block that talvex-system-menu.exe shares with its DLL inside the program it reads.
#include <windows.h>

#include <string>

namespace talvex {

struct SystemMenuBlock {
    UINT_PTR window;   // the window whose system menu is read
    char text[16384];  // its entries, one a line in UTF-8; empty when they cannot be read
};

inline std::wstring SystemMenuBlockName(DWORD pid) {
    return L"Local\\talvex-system-menu-" + std::to_wstring(pid);
}

}  // namespace talvex
