// The recording's file on Windows: opened without sharing deletion, so the file can be neither
// removed nor replaced while it is recorded; _chsize_s on the descriptor held.

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <QString>
#include <cerrno>
#include <cstring>

#include "NativePath.h"
#include "RecordingFile.h"

namespace talvex::app::recordingfile {

QString ErrorText(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber != 0 ? errorNumber : EIO));
}

std::FILE* Open(const QString& path, QString* reason) {
    int fd = -1;
    const errno_t opened =
        _wsopen_s(&fd, views::NativePath(path).c_str(),
                  _O_WRONLY | _O_CREAT | _O_TRUNC | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (opened != 0) {
        *reason = ErrorText(opened);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "ab");
    if (file == nullptr) {
        *reason = ErrorText(errno);
        _close(fd);
    }
    return file;
}

int64_t Size(std::FILE* file) {
    return _filelengthi64(_fileno(file));
}

void CutTo(std::FILE* file, int64_t size) {
    if (size >= 0) _chsize_s(_fileno(file), size);
}

QString LostReason(std::FILE*, const QString&) {
    return {};
}

}  // namespace talvex::app::recordingfile
