// File names as bytes in the local 8-bit encoding, as the kernel takes them.

#include <sys/stat.h>

#include <QFile>

#include "../NativePath.h"

namespace talvex::views {

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

std::FILE* OpenFile(const QString& path, const char* mode) {
    return std::fopen(QFile::encodeName(path).constData(), mode);
}

bool IsRemoved(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && status.st_nlink == 0;
}

QStringList ProgramArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
    return arguments;
}

}  // namespace talvex::views
