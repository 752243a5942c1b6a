// POSIX side of ConsoleText.h: a terminal takes the UTF-8 bytes as they are, as a file does.

#include <cstdarg>

#include "../ConsoleText.h"

namespace talvex::console {

bool Write(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

int Print(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = std::vfprintf(stream, format, args);
    va_end(args);
    return written;
}

bool IsConsole(std::FILE*) {
    return false;
}

}  // namespace talvex::console
