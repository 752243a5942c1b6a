// Prints the system menu of another program's window, one entry a line in UTF-8: "-" for a
// separator, else the entry's text, with " [x]" after it when it is checked. The window is the
// first top-level one whose caption starts with the given text.
//   talvex-system-menu.exe CAPTION_START
// Wine lets no process read another's menus, so the reading runs inside the program: its DLL
// (talvex-system-menu-dll.dll, next to this one) is loaded there by a remote thread and writes
// the lines into a shared memory block named after the program's process id.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SystemMenuShared.h"

namespace {

struct Search {
    std::wstring captionStart;
    HWND found = nullptr;
};

BOOL CALLBACK MatchCaption(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    std::vector<wchar_t> caption(512);
    const int length = GetWindowTextW(hwnd, caption.data(), static_cast<int>(caption.size()));
    if (std::wstring(caption.data(), static_cast<size_t>(length))
            .starts_with(search->captionStart)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

int Fail(const char* what) {
    std::fprintf(stderr, "talvex-system-menu: %s (error %lu)\n", what, GetLastError());
    return 1;
}

std::wstring ReaderDll() {
    std::vector<wchar_t> path(MAX_PATH);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
    std::wstring dll(path.data(), length);
    return dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"talvex-system-menu-dll.dll";
}

// Loads the DLL in process and waits for its thread to end: it has written the block then.
bool LoadInto(HANDLE process, const std::wstring& dll) {
    const size_t bytes = (dll.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    if (remote == nullptr || !WriteProcessMemory(process, remote, dll.c_str(), bytes, nullptr)) {
        return false;
    }
    auto* load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, load, remote, 0, nullptr);
    if (thread == nullptr) return false;
    const bool ended = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return ended;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: talvex-system-menu CAPTION_START\n", stderr);
        return 2;
    }
    Search search{argv[1]};
    EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return Fail("no window with that caption");
    DWORD pid = 0;
    GetWindowThreadProcessId(search.found, &pid);
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(talvex::SystemMenuBlock),
                                        talvex::SystemMenuBlockName(pid).c_str());
    if (mapping == nullptr) return Fail("no shared block");
    auto* block = static_cast<talvex::SystemMenuBlock*>(
        MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(talvex::SystemMenuBlock)));
    if (block == nullptr) return Fail("no view of the shared block");
    block->window = reinterpret_cast<UINT_PTR>(search.found);
    block->text[0] = '\0';
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    if (process == nullptr) return Fail("the program's process cannot be opened");
    if (!LoadInto(process, ReaderDll())) return Fail("the reader did not run in the program");
    if (block->text[0] == '\0') return Fail("the window's menu cannot be read");
    block->text[sizeof(block->text) - 1] = '\0';
    std::fputs(block->text, stdout);
    return 0;
}
