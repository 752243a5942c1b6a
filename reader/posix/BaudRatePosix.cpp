// Baud rates through cfsetspeed and cfgetospeed, for POSIX systems without termios2.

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

// Where termios2 is missing (macOS, the BSDs) speed_t holds the rate itself.
int GetBaudRate(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return -1;
    return static_cast<int>(cfgetospeed(&tio));
}

}  // namespace talvex
