// Win32 side of ConsoleText.h: UTF-16 to a console through WriteConsoleW, bytes elsewhere.

#include <io.h>
#include <windows.h>

#include <cstdarg>
#include <string>

#include "../ConsoleText.h"

namespace talvex::console {
namespace {

// The console behind stream, or null when stream is a file, a pipe or the NUL device.
HANDLE ConsoleOf(std::FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor < 0) return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

// Text that is not UTF-8 came from the system in the ANSI code page (the narrow argv).
std::wstring Utf16(std::string_view text) {
    const int size = static_cast<int>(text.size());
    UINT codePage = CP_UTF8;
    DWORD flags = MB_ERR_INVALID_CHARS;
    int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (length == 0) {
        codePage = CP_ACP;
        flags = 0;
        length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
    return wide;
}

// Line ends as the C library's text mode writes them: CR LF.
std::wstring WithConsoleLineEnds(const std::wstring& text) {
    std::wstring lines;
    lines.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) lines += L'\r';
        lines += text[i];
    }
    return lines;
}

bool WriteConsoleText(HANDLE console, std::string_view text) {
    const std::wstring wide = WithConsoleLineEnds(Utf16(text));
    for (size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                           &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

std::string Formatted(const char* format, va_list args) {
    va_list counting;
    va_copy(counting, args);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace

bool Write(std::FILE* stream, std::string_view text) {
    const HANDLE console = ConsoleOf(stream);
    if (console == nullptr) return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    std::fflush(stream);  // what the C library holds for this stream goes first
    return WriteConsoleText(console, text);
}

int Print(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int written = 0;
    if (ConsoleOf(stream) == nullptr) {
        written = std::vfprintf(stream, format, args);
    } else {
        const std::string text = Formatted(format, args);
        written = Write(stream, text) ? static_cast<int>(text.size()) : -1;
    }
    va_end(args);
    return written;
}

bool IsConsole(std::FILE* stream) {
    return ConsoleOf(stream) != nullptr;
}

}  // namespace talvex::console
