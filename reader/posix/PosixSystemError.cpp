// POSIX side of PortOpenError.h: errno's text and hints.

#include <cerrno>
#include <cstring>

#include "../PortOpenError.h"

namespace talvex {

std::string LastSystemErrorText() {
    return std::strerror(errno);
}

std::string LastOpenFailureReason() {
    const int error = errno;
    std::string reason = LastSystemErrorText();
    // The exclusive lock of an open port fails with EWOULDBLOCK, the kernel's own with EBUSY.
    if (error == EWOULDBLOCK || error == EAGAIN || error == EBUSY) {
        reason += " (is another program using the port?)";
    } else if (error == EACCES) {
        reason +=
            " (serial ports usually belong to the dialout group: "
            "sudo usermod -aG dialout $USER, then log in again)";
    }
    return reason;
}

}  // namespace talvex
