// Apart from the tests: the kernel's termios2 header clashes with glibc's <termios.h>.

#include "LineSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

int LineSpeedOf(int fd) {
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return -1;
    return static_cast<int>(tio.c_ospeed);
}
