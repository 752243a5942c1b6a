// Saving the views' pictures as PNG files.

#include "PictureFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "NativePath.h"

namespace talvex::views {

QString SavePicture(const QImage& image, const QString& path) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(image)) return writer.errorString();
    // Written beside the target and renamed once complete, every call checked: a full disk may
    // show only at the flush or the close, and QSaveFile was measured to commit a file cut
    // short by a file size limit.
    const QString partialPath = path + QStringLiteral(".partial");
    const std::filesystem::path target = NativePath(path);
    const std::filesystem::path partial = NativePath(partialPath);
    errno = 0;
    std::FILE* file = OpenFile(partialPath, "wb");
    if (file == nullptr) return QString::fromLocal8Bit(std::strerror(errno));
    const auto size = static_cast<size_t>(png.size());
    bool ok = std::fwrite(png.constData(), 1, size, file) == size;
    ok = std::fflush(file) == 0 && ok;
    const int writeError = errno;
    ok = std::fclose(file) == 0 && ok;
    const int error = writeError != 0 ? writeError : errno;
    std::error_code renameError;
    if (ok) std::filesystem::rename(partial, target, renameError);
    if (ok && !renameError) return {};
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    if (renameError) return QString::fromStdString(renameError.message());
    return QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
}

QString MakePictureFolder(const QString& folder) {
    std::error_code made;
    const std::filesystem::path path = NativePath(folder);
    std::filesystem::create_directories(path, made);
    if (made) return QString::fromLocal8Bit(made.message().c_str());
    if (!std::filesystem::is_directory(path, made)) {
        return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    }
    return {};
}

}  // namespace talvex::views
