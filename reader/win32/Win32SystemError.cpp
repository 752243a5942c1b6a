// Win32 side of PortOpenError.h: FormatMessage's text and the cause it names.

#include <windows.h>

#include <string>

#include "../PortOpenError.h"

namespace talvex {

std::string LastSystemErrorText() {
    const DWORD code = GetLastError();
    char text[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, text, sizeof text, nullptr);
    std::string message(text, n);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    if (message.empty()) message = "system error " + std::to_string(code);
    return message;
}

OpenFailureCause LastOpenFailureCause() {
    // What a port held by another program gives.
    return GetLastError() == ERROR_ACCESS_DENIED ? OpenFailureCause::Busy : OpenFailureCause::Other;
}

}  // namespace talvex
