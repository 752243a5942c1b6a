// POSIX side of PortOpenError.h: errno's text and the cause it names.

#include <cerrno>
#include <cstring>

#include "../PortOpenError.h"

namespace talvex {

std::string LastSystemErrorText() {
    return std::strerror(errno);
}

OpenFailureCause LastOpenFailureCause() {
    const int error = errno;
    // The exclusive lock of an open port fails with EWOULDBLOCK, the kernel's own with EBUSY.
    if (error == EWOULDBLOCK || error == EAGAIN || error == EBUSY) return OpenFailureCause::Busy;
    if (error == EACCES) return OpenFailureCause::Permission;
    return OpenFailureCause::Other;
}

}  // namespace talvex
