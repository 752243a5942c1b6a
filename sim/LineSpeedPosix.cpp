// The client's speed through the standard termios speed constants.

#include <termios.h>

#include "LineSpeed.h"

namespace talvex::sim {

int ClientBaud(int masterFd) {
    termios tio{};
    if (tcgetattr(masterFd, &tio) != 0) return 0;
    // The B constants are symbolic codes that need not equal the rate, so each is translated by
    // hand: B9600 becomes 9600.
    switch (cfgetospeed(&tio)) {
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        case B230400:
            return 230400;
        // B0 and speeds not listed, such as B300, give 0, which a caller cannot tell from a failed
        // tcgetattr.
        default:
            return 0;
    }
}

}  // namespace talvex::sim
