// File names as wide strings, and the wide command line, on Windows.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <QDir>
#include <string>

#include "../NativePath.h"

namespace talvex::views {

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
}

std::FILE* OpenFile(const QString& path, const char* mode) {
    const std::wstring wideMode = QString::fromLatin1(mode).toStdWString();
    return _wfopen(NativePath(path).c_str(), wideMode.c_str());
}

QStringList ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    if (wide == nullptr || count != argc) {
        // Not this process's command line as main saw it (or none): the narrow one, as given.
        for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    } else {
        for (int i = 0; i < count; ++i) arguments << QString::fromWCharArray(wide[i]);
    }
    if (wide != nullptr) LocalFree(wide);
    return arguments;
}

}  // namespace talvex::views
