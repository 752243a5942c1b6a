// The client's speed through termios2, which also shows rates set with BOTHER. Kept apart: the
// kernel's termios headers clash with glibc's <termios.h>.

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "LineSpeed.h"

namespace talvex::sim {

int ClientBaud(int masterFd) {
    struct termios2 tio {};
    if (ioctl(masterFd, TCGETS2, &tio) != 0) return 0;
    return static_cast<int>(tio.c_ospeed);
}

}  // namespace talvex::sim
