// POSIX side of WholeRows.h: write(2), lseek and ftruncate on the stream's descriptor.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "../WholeRows.h"

namespace talvex::reportlog {

// Writes text straight to the descriptor behind a stdio stream and returns how many bytes were
// taken, with an error code if it stopped early. The flush comes first so that text already
// buffered stays ahead of the new bytes. CutBack removes a given number of bytes again, from
// regular files only.
size_t WriteThrough(std::FILE* stream, std::string_view text, int* errorNumber) {
    *errorNumber = 0;
    errno = 0;
    if (std::fflush(stream) != 0) {
        *errorNumber = errno != 0 ? errno : EIO;
        return 0;
    }
    const int fd = fileno(stream);
    size_t taken = 0;
    while (taken < text.size()) {
        const ssize_t n = write(fd, text.data() + taken, text.size() - taken);
        if (n > 0) {
            taken += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;  // a stop signal arrived: the rows still go out
        } else {
            *errorNumber = n < 0 ? errno : EIO;
            break;
        }
    }
    return taken;
}

void CutBack(std::FILE* stream, uint64_t bytes) {
    const int fd = fileno(stream);
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
    // The cut is measured back from the current offset: at offset 100, cutting 30 bytes leaves 70.
    const off_t end = lseek(fd, 0, SEEK_CUR);
    if (end < 0 || static_cast<uint64_t>(end) < bytes) return;
    const off_t wholeEnd = end - static_cast<off_t>(bytes);
    if (ftruncate(fd, wholeEnd) == 0) lseek(fd, wholeEnd, SEEK_SET);
}

}  // namespace talvex::reportlog
