// Standard baud rates through cfsetspeed, for POSIX systems without termios2.

#include <termios.h>

#include "BaudRate.h"

namespace talvex {

bool SetBaudRate(int fd, int baud) {
    if (baud <= 0) return false;
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    if (cfsetispeed(&tio, static_cast<speed_t>(baud)) != 0 ||
        cfsetospeed(&tio, static_cast<speed_t>(baud)) != 0) {
        return false;
    }
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace talvex
