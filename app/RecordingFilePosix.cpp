// The recording's file on POSIX: open(2) without blocking, fstat(2) and ftruncate(2) on the
// descriptor held.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "NativePath.h"
#include "RecordingFile.h"

namespace talvex::app::recordingfile {
namespace {

const char kNoReader[] = "no program reads this FIFO (start its reader first)";
const char kNotAFile[] = "not a regular file, a FIFO or a character device";
const char kRemoved[] = "the file was removed";
const char kReplaced[] = "another file has taken its name (the recording's own file was replaced)";

bool IsStream(const struct stat& status) {
    return S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode);
}

}  // namespace

QString ErrorText(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber != 0 ? errorNumber : EIO));
}

std::FILE* Open(const QString& path, QString* reason) {
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting in open(),
    // and a full pipe fails a write instead of holding the GUI thread.
    const int fd =
        open(views::NativePath(path).c_str(),
             O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        *reason = errno == ENXIO ? QString::fromUtf8(kNoReader) : ErrorText(errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !(S_ISREG(status.st_mode) || IsStream(status))) {
        *reason = QString::fromUtf8(kNotAFile);
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "ab");
    if (file == nullptr) {
        *reason = ErrorText(errno);
        close(fd);
    }
    return file;
}

int64_t Size(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return status.st_size;
}

void CutTo(std::FILE* file, int64_t size) {
    if (size < 0) return;
    [[maybe_unused]] const int ignored = ftruncate(fileno(file), off_t(size));
}

QString LostReason(std::FILE* file, const QString& path) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink > 0) {
        return {};
    }
    // Writes into a file without a name succeed on POSIX, into nowhere: say what became of it.
    struct stat named {};
    const bool nameTaken = stat(views::NativePath(path).c_str(), &named) == 0;
    return QString::fromUtf8(nameTaken ? kReplaced : kRemoved);
}

}  // namespace talvex::app::recordingfile
