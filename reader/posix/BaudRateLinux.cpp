// Arbitrary baud rates through termios2/BOTHER. Kept apart: the kernel's termios headers clash
// with glibc's <termios.h>.

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "BaudRate.h"

namespace talvex {

bool SetBaudRate(int fd, int baud) {
    if (baud <= 0) return false;
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return false;
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &tio) != 0) return false;
    struct termios2 check {};
    if (ioctl(fd, TCGETS2, &check) != 0) return false;
    return check.c_ospeed == static_cast<speed_t>(baud);
}

}  // namespace talvex
