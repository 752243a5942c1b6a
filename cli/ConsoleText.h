#pragma once
// Text out of the programs (talvexctl, talvex-render, the window's messages), in UTF-8. On a
// Windows console it goes out as UTF-16 through WriteConsoleW, so that Chinese shows whatever the
// console's code page and without changing that page, which the console shares with its shell
// and every other program in it; to a file or a pipe, and everywhere on POSIX, the bytes go out
// as given. One implementation per platform (posix/, win32/; the build picks one).

#include <cstdio>
#include <string_view>

namespace talvex::console {

/// Writes text to stream; false when the write failed.
bool Write(std::FILE* stream, std::string_view text);

/// std::fprintf through Write; the number of bytes written, negative on failure.
[[gnu::format(printf, 2, 3)]] int Print(std::FILE* stream, const char* format, ...);

/// True when Write writes to stream as to a console: a Windows console, never on POSIX.
bool IsConsole(std::FILE* stream);

/// Lets std::cout and std::cerr write through Write where they are consoles, for programs that
/// write with iostreams (ConsoleStreams.cpp: kept apart, so that programs without iostreams
/// link none).
void RouteStandardStreams();

}  // namespace talvex::console
