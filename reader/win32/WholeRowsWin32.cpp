// Windows side of WholeRows.h: the C run-time's descriptor calls (_write, _lseeki64,
// _chsize_s) on the stream's descriptor.

#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "../WholeRows.h"

namespace talvex::reportlog {

// Sends text past the stream's buffer to its descriptor and returns how many bytes were taken,
// with an error code if it stopped early. Flushing first keeps text already buffered ahead of the
// new bytes. CutBack shortens a regular file by a byte count measured back from the current
// position, and leaves pipes and consoles alone.
size_t WriteThrough(std::FILE* stream, std::string_view text, int* errorNumber) {
    *errorNumber = 0;
    errno = 0;
    if (std::fflush(stream) != 0) {
        *errorNumber = errno != 0 ? errno : EIO;
        return 0;
    }
    const int fd = _fileno(stream);
    size_t taken = 0;
    while (taken < text.size()) {
        const size_t left = text.size() - taken;
        // _write returns its count as an int, so each round offers at most INT_MAX bytes and
        // longer text takes several.
        const unsigned chunk = left > INT_MAX ? unsigned{INT_MAX} : static_cast<unsigned>(left);
        const int n = _write(fd, text.data() + taken, chunk);
        if (n > 0) {
            taken += static_cast<size_t>(n);
        } else {
            *errorNumber = n < 0 && errno != 0 ? errno : ENOSPC;  // 0 bytes taken: the disk is full
            break;
        }
    }
    return taken;
}

void CutBack(std::FILE* stream, uint64_t bytes) {
    const int fd = _fileno(stream);
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFREG) == 0) return;
    const __int64 end = _lseeki64(fd, 0, SEEK_CUR);
    if (end < 0 || static_cast<uint64_t>(end) < bytes) return;
    const __int64 wholeEnd = end - static_cast<__int64>(bytes);
    if (_chsize_s(fd, wholeEnd) == 0) _lseeki64(fd, wholeEnd, SEEK_SET);
}

}  // namespace talvex::reportlog
