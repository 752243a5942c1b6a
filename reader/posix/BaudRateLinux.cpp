// Line speed through termios2. Standard rates are set as their B-constants, so that tools
// reading the classic termios see them; any other rate goes through BOTHER. Kept apart: the
// kernel's termios headers clash with glibc's <termios.h>.

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "BaudRate.h"

namespace talvex {
namespace {

struct StandardRate {
    int baud;
    tcflag_t code;
};

constexpr StandardRate kStandardRates[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// The B-constant of a standard rate, 0 for any other.
tcflag_t StandardRateCode(int baud) {
    for (const StandardRate& rate : kStandardRates) {
        if (rate.baud == baud) return rate.code;
    }
    return 0;
}

}  // namespace

bool SetBaudRate(int fd, int baud) {
    if (baud <= 0) return false;
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return false;
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    const tcflag_t code = StandardRateCode(baud);
    if (code != 0) {
        tio.c_cflag |= code;  // input bits left 0: input speed follows the output speed
    } else {
        tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
        tio.c_ispeed = static_cast<speed_t>(baud);
        tio.c_ospeed = static_cast<speed_t>(baud);
    }
    if (ioctl(fd, TCSETS2, &tio) != 0) return false;
    struct termios2 check {};
    if (ioctl(fd, TCGETS2, &check) != 0) return false;
    return check.c_ospeed == static_cast<speed_t>(baud) &&
           check.c_ispeed == static_cast<speed_t>(baud);
}

int GetBaudRate(int fd) {
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return -1;
    return static_cast<int>(tio.c_ospeed);
}

}  // namespace talvex
