#pragma once
// File names between Qt and the operating system. Qt names files in UTF-16; the C and C++
// libraries take the system's names: wide strings on Windows (a narrow name there is in the ANSI
// code page, which cannot hold every name, a folder "测试" on a Western system for one), bytes
// in the local 8-bit encoding elsewhere. Every file the programs open by a Qt path goes through
// this one conversion; one implementation per platform (posix/, win32/; the build picks one).

#include <QString>
#include <QStringList>
#include <cstdio>
#include <filesystem>

namespace talvex::views {

/// The system's name of the file Qt calls path.
std::filesystem::path NativePath(const QString& path);

/// std::fopen of the file Qt calls path (mode as fopen's: "rb", "wb", ...); null with errno set
/// when it cannot be opened.
std::FILE* OpenFile(const QString& path, const char* mode);

/// The program's arguments, argv[0] first, as Qt strings: on Windows read from the wide command
/// line, so that names outside the ANSI code page arrive whole.
QStringList ProgramArguments(int argc, char** argv);

}  // namespace talvex::views
