// Win32 side of PortOpenError.h: FormatMessage's text and hints.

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

std::string LastOpenFailureReason() {
    const bool busy = GetLastError() == ERROR_ACCESS_DENIED;  // what a port held elsewhere gives
    std::string reason = LastSystemErrorText();
    if (busy) reason += " (is another program using the port?)";
    return reason;
}

}  // namespace talvex
