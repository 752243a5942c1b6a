// File names as bytes in the local 8-bit encoding, as the kernel takes them.

#include <QFile>

#include "../NativePath.h"

namespace talvex::views {

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

std::FILE* OpenFile(const QString& path, const char* mode) {
    return std::fopen(QFile::encodeName(path).constData(), mode);
}

QStringList ProgramArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
    return arguments;
}

}  // namespace talvex::views
