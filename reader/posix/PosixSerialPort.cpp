// POSIX backend of the serial port (Linux, macOS): exclusive raw 8N1 port, non-blocking reads,
// poll() for waiting. The line settings found at open are put back on close.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "../SerialPort.h"
#include "BaudRate.h"

namespace talvex {
namespace {

// The line settings as found, and the speed in baud (which the classic termios cannot hold for
// every rate).
struct SavedLine {
    termios tio{};
    int baud = -1;
};

bool SaveLine(int fd, SavedLine* saved) {
    if (tcgetattr(fd, &saved->tio) != 0) return false;
    saved->baud = GetBaudRate(fd);
    return true;
}

void RestoreLine(int fd, const SavedLine& saved) {
    tcsetattr(fd, TCSANOW, &saved.tio);
    if (saved.baud > 0 && GetBaudRate(fd) != saved.baud) SetBaudRate(fd, saved.baud);
}

// Undoes what OpenPlatformPort did to the line and the file: settings, exclusive mode, descriptor
// (which also releases the flock).
void Release(int fd, const SavedLine& saved) {
    RestoreLine(fd, saved);
    ioctl(fd, TIOCNXCL);
    close(fd);
}

class PosixSerialPort final : public SerialPort {
  public:
    PosixSerialPort(int fd, const SavedLine& saved) : m_fd(fd), m_saved(saved) {}

    void DiscardInput() override {
        tcflush(m_fd, TCIFLUSH);
        m_lineFailed = false;
    }

    bool WriteAll(const uint8_t* data, int32_t length) override {
        int32_t sent = 0;
        while (sent < length) {
            const ssize_t n = write(m_fd, data + sent, static_cast<size_t>(length - sent));
            if (n > 0) {
                sent += static_cast<int32_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{m_fd, POLLOUT, 0};
                if (poll(&p, 1, kWriteStallMs) <= 0 || (p.revents & (POLLERR | POLLHUP))) {
                    return false;
                }
            } else {
                return false;
            }
        }
        return tcdrain(m_fd) == 0;
    }

    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override {
        if (capacity <= 0) return 0;
        for (;;) {
            const ssize_t n = read(m_fd, buffer, static_cast<size_t>(capacity));
            if (n > 0) {
                m_lineFailed = false;
                return static_cast<int32_t>(n);
            }
            if (n < 0 && errno == EINTR) continue;
            // Nothing queued, unless the last wait saw the line fail: then it is a failed read,
            // so that no caller loops on a dead line.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return m_lineFailed ? -1 : 0;
            return -1;  // 0 with VMIN = 1 means hang-up; any other error is a failed read
        }
    }

    bool WaitReadable(uint32_t timeoutMs) override {
        pollfd p{m_fd, POLLIN, 0};
        const int timeout = timeoutMs > kMaxPollMs ? kMaxPollMs : static_cast<int>(timeoutMs);
        int r;
        do {
            r = poll(&p, 1, timeout);
        } while (r < 0 && errno == EINTR);
        if (r < 0) {  // poll itself failed: wait out the time rather than return at once
            m_lineFailed = true;
            SleepMs(timeoutMs);
            return true;
        }
        m_lineFailed = (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        return r > 0;
    }

    void SleepMs(uint32_t ms) override {
        timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        while (nanosleep(&t, &t) != 0 && errno == EINTR) {
        }
    }

    uint32_t TickMs() override {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u +
                                     static_cast<uint64_t>(t.tv_nsec) / 1000000u);
    }

    void Close() override {
        Release(m_fd, m_saved);
        delete this;
    }

  private:
    static constexpr int kWriteStallMs = 2000;
    static constexpr uint32_t kMaxPollMs = 0x7FFFFFFF;
    int m_fd;
    SavedLine m_saved;
    bool m_lineFailed = false;  // the last wait reported an error or hang-up
};

// atoi's reading of the baud text (leading blanks, a sign, digits up to the first non-digit; no
// digits gives 0) without its undefined overflow: a number beyond int's range gives -1.
int ParseBaudText(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        if (value > std::numeric_limits<int>::max()) return -1;
    }
    return static_cast<int>(negative ? -value : value);
}

// The raw flags as tcgetattr reports them after setting: a driver may refuse some silently.
bool IsRaw8N1(const termios& tio) {
    const bool rawInput = (tio.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK)) == 0;
    const bool rawLocal = (tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0;
    const bool rawOutput = (tio.c_oflag & OPOST) == 0;
    const bool frame8N1 = (tio.c_cflag & CSIZE) == CS8 && (tio.c_cflag & (PARENB | CSTOPB)) == 0;
    return rawInput && rawLocal && rawOutput && frame8N1;
}

// Raw binary mode, 8N1, receiver on. Software flow control is switched off (IXON, IXOFF,
// IXANY): XON/XOFF would swallow the bytes 0x11 and 0x13 of a binary frame. CLOCAL: the modem
// lines are ignored, since a reader's cable need not carry them. Everything else (hardware flow
// control, special characters) stays as found.
bool ApplyLineSettings(int fd, int baud) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_cc[VMIN] = 1;  // with O_NONBLOCK: EAGAIN means empty, 0 means hung up
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) return false;
    termios applied{};
    if (tcgetattr(fd, &applied) != 0 || !IsRaw8N1(applied)) return false;
    return SetBaudRate(fd, baud);
}

}  // namespace

const char* PlatformPortPath(const char* portName, char* buffer, int32_t capacity) {
#ifdef __linux__
    // "COMn" is the n-th serial port, /dev/ttyS(n-1) on Linux. Other systems name their serial
    // ports otherwise (/dev/cu.*, /dev/cuau*): there the name is used as given.
    if (std::strncmp(portName, "COM", 3) == 0 && portName[3] >= '1' && portName[3] <= '9') {
        char* end = nullptr;
        const long n = std::strtol(portName + 3, &end, 10);
        if (*end == '\0' && n >= 1 && n <= 256) {
            std::snprintf(buffer, static_cast<size_t>(capacity), "/dev/ttyS%ld", n - 1);
            return buffer;
        }
    }
#else
    (void)buffer;
    (void)capacity;
#endif
    return portName;
}

SerialPort* OpenPlatformPort(const char* portName, const char* baudText) {
    const int baud = ParseBaudText(baudText);
    if (baud <= 0) {  // checked before the port is touched
        errno = EINVAL;
        return nullptr;
    }
    char pathBuffer[64];
    const char* path = PlatformPortPath(portName, pathBuffer, sizeof pathBuffer);
    const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // flock keeps out every later opener that locks too, root included; TIOCEXCL makes the
    // kernel refuse later opens by anyone but root. A program that already holds the port open
    // without flock is not detected.
    SavedLine saved;
    // On failure errno keeps the reason of the step that failed, not that of the clean-up.
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 || !SaveLine(fd, &saved)) {
        const int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    ioctl(fd, TIOCEXCL);
    errno = 0;
    if (!ApplyLineSettings(fd, baud)) {
        const int error = errno != 0 ? errno : EINVAL;  // a setting the driver did not take
        Release(fd, saved);
        errno = error;
        return nullptr;
    }
    return new PosixSerialPort(fd, saved);
}

}  // namespace talvex
