// talvex-pty-pair: two pseudo-terminals wired to each other, like a null-modem cable between two
// serial ports. Prints both device paths on its first line, then copies every byte written to one
// to the other until it is terminated. The Windows port tests open them as two COM ports.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Terminal {
    int master = -1;
    int slave = -1;  // kept open, so the master never reads a hang-up while no client is there
    char path[128] = {};
};

bool OpenTerminal(Terminal* t) {
    t->master = posix_openpt(O_RDWR | O_NOCTTY);
    if (t->master < 0 || grantpt(t->master) != 0 || unlockpt(t->master) != 0) return false;
    const char* name = ptsname(t->master);  // a static buffer: copied before the next call
    if (name == nullptr || std::strlen(name) >= sizeof t->path) return false;
    std::strcpy(t->path, name);
    t->slave = open(t->path, O_RDWR | O_NOCTTY);
    if (t->slave < 0) return false;
    termios tio{};
    if (tcgetattr(t->slave, &tio) != 0) return false;
    cfmakeraw(&tio);
    return tcsetattr(t->slave, TCSANOW, &tio) == 0;
}

// Copies what one master has to the other; false once the source has failed for good.
bool Forward(int from, int to) {
    unsigned char buffer[4096];
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t w = write(to, buffer + sent, static_cast<size_t>(n - sent));
        if (w < 0 && errno != EINTR) return false;
        if (w > 0) sent += w;
    }
    return n > 0;
}

}  // namespace

int main() {
    Terminal a;
    Terminal b;
    if (!OpenTerminal(&a)) {
        std::perror("talvex-pty-pair: first pseudo-terminal");
        return 1;
    }
    if (!OpenTerminal(&b)) {
        std::perror("talvex-pty-pair: second pseudo-terminal");
        return 1;
    }
    std::printf("%s %s\n", a.path, b.path);
    std::fflush(stdout);

    pollfd fds[2] = {{a.master, POLLIN, 0}, {b.master, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        if ((fds[0].revents & POLLIN) && !Forward(a.master, b.master)) return 1;
        if ((fds[1].revents & POLLIN) && !Forward(b.master, a.master)) return 1;
        if ((fds[0].revents | fds[1].revents) & (POLLERR | POLLNVAL)) return 1;
    }
}
