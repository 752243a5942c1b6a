// The POSIX serial backend for real, on pseudo-terminals: the test holds the master side and
// plays the device; the code under test opens the slave by its path.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "BaudRate.h"
#include "FakePort.h"
#include "PortOpenError.h"
#include "Reader.h"
#include "TestFrames.h"

using talvex::testing::Answer;
using talvex::testing::ExampleReport;
using talvex::testing::Hex;
using talvex::testing::Join;
using Bytes = talvex::testing::FakePort::Bytes;

namespace {

// The device side of a pseudo-terminal.
class Pty {
  public:
    // A constructor cannot use ASSERT, so any failure leaves m_master at -1 or the path empty, and
    // Ok() tells the test. O_NOCTTY keeps the terminal from becoming the process's controlling
    // one. The name is copied because ptsname returns storage that a later call may overwrite.
    Pty() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
            const char* name = ptsname(m_master);
            if (name != nullptr) m_path = name;
        }
    }
    ~Pty() { HangUp(); }
    // Two copies would both close the same descriptor.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool Ok() const { return m_master >= 0 && !m_path.empty(); }
    const char* Path() const { return m_path.c_str(); }
    int Master() const { return m_master; }

    void Send(const Bytes& bytes) const {
        // A fatal assertion leaves just this function, not the test that called it, so after a
        // failed write the caller runs on.
        ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads up to want bytes, waiting at most timeoutMs for them.
    Bytes Receive(size_t want, int timeoutMs) const {
        Bytes out;
        // One deadline covers the whole call, so bytes that trickle in do not extend the wait. On
        // timeout, error or hang-up, whatever has arrived is returned.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < want) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd p{m_master, POLLIN, 0};
            // The remaining time is checked before poll because a negative timeout would make poll
            // wait forever.
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            uint8_t buffer[256];
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0) break;
            out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }

    // The device vanishes.
    void HangUp() {
        // Setting the member to -1 makes a second call harmless, which matters because the
        // destructor hangs up again after a test that did so itself.
        if (m_master >= 0) close(m_master);
        m_master = -1;
    }

  private:
    int m_master = -1;
    std::string m_path;
};

// An open port on a fresh pty, closed at the end.
class PosixPort : public ::testing::Test {
  protected:
    void SetUp() override {
        // When an assertion in SetUp fails, the test body is skipped, so the tests can use port
        // without checking it.
        ASSERT_TRUE(pty.Ok());
        port = reader.OpenPort(pty.Path(), "115200");
        ASSERT_NE(port, nullptr);
    }
    // Closes whatever port holds at that moment, so a test that closes and reopens must store the
    // new handle there. It runs before the members are destroyed, hence while the master is
    // normally still open.
    void TearDown() override { reader.ClosePort(port); }

    // Waits until the port has something to read (bytes from the master).
    void AwaitBytes() { ASSERT_TRUE(port->WaitReadable(1000)); }

    Pty pty;
    CReader reader;
    PortHandle port = nullptr;
};

// User and system time of the whole process, all threads included, in milliseconds. Just the
// difference between two calls is meaningful.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    return (micros(usage.ru_utime) + micros(usage.ru_stime)) / 1e3;
}

double WallMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// CREAD turns the receiver on and CLOCAL makes the line ignore modem control signals. The flags
// that must be off are those that would edit, echo, translate or interpret bytes, and each would
// break binary frames.
TEST_F(PosixPort, IsConfiguredRaw8N1At115200) {
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.Master(), &tio), 0);  // the master shows the slave's settings
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B115200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(tio.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | PARMRK | BRKINT), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
#ifdef TALVEX_HAVE_TERMIOS2
    EXPECT_EQ(talvex::GetBaudRate(pty.Master()), 115200);
#endif
}

TEST_F(PosixPort, PassesEveryByteValueUnchangedBothWays) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    pty.Send(all);
    Bytes got;
    // The 256 bytes may arrive in several pieces, so the loop collects until all are there or a
    // second passes without any. Once WaitReadable says yes, a read must deliver at least one
    // byte.
    while (got.size() < all.size() && port->WaitReadable(1000)) {
        std::array<uint8_t, 512> buffer{};
        const int32_t n = port->ReadQueued(buffer.data(), 512);
        ASSERT_GT(n, 0);
        got.insert(got.end(), buffer.begin(), buffer.begin() + n);
    }
    EXPECT_EQ(got, all);  // no echo, no CR/NL translation, no signal characters
    // An echoing slave would have sent the bytes back to the master by now; 50 ms of silence shows
    // that it does not.
    EXPECT_EQ(pty.Receive(1, 50), Bytes{});

    ASSERT_TRUE(port->WriteAll(all.data(), 256));
    // With output processing on, the byte 0A would reach the master as 0D 0A and the comparison
    // would fail.
    EXPECT_EQ(pty.Receive(256, 1000), all);
}

TEST_F(PosixPort, ReadReturnsWhatIsQueuedAtOnce) {
    std::array<uint8_t, 64> buffer{};
    EXPECT_EQ(port->ReadQueued(buffer.data(), 64), 0);  // empty: 0, not a wait
    pty.Send(Hex("01 02 03 04 05"));
    AwaitBytes();
    EXPECT_EQ(port->ReadQueued(buffer.data(), 3), 3);
    // Five bytes were queued and three are taken, so this read gives the remaining 2 although
    // there is room for 61.
    EXPECT_EQ(port->ReadQueued(buffer.data() + 3, 61), 2);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), Hex("01 02 03 04 05"));
    EXPECT_EQ(port->ReadQueued(buffer.data(), 64), 0);
}

TEST_F(PosixPort, SendRequestDiscardsTheReceiveQueueThenWrites) {
    pty.Send(Hex("7E 55 09 AA BB CC"));
    // The old bytes must have reached the slave's queue before the request is sent; otherwise they
    // could arrive after the discard and the test would fail at random.
    AwaitBytes();
    const Bytes request = Hex("7E 55 09 00 00 01 00 05 00 01 00 0C");
    ASSERT_TRUE(reader.SendRequest(port, request.data(), static_cast<int32_t>(request.size())));
    std::array<uint8_t, 16> buffer{};
    EXPECT_EQ(port->ReadQueued(buffer.data(), 16), 0);
    EXPECT_EQ(pty.Receive(request.size(), 1000), request);
}

TEST_F(PosixPort, SecondOpenFailsInThisProcessAndAnotherUntilClosed) {
    EXPECT_EQ(reader.OpenPort(pty.Path(), "115200"), nullptr);

    // The child repeats the open from another process, since a guard kept in this process's memory
    // alone would not stop it. It reports through its exit code: 0 means the open was refused.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PortHandle second = CReader().OpenPort(pty.Path(), "115200");
        // _exit skips exit handlers and stdio flushing, so the child does not repeat the parent's
        // test output or cleanup.
        _exit(second == nullptr ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child opened the port too";

    reader.ClosePort(port);
    // Stored in port so that TearDown closes the new handle and not the old one.
    port = reader.OpenPort(pty.Path(), "9600");
    ASSERT_NE(port, nullptr);  // the lock went with the close
}

TEST(PosixOpen, RefusesMissingPortsNonTerminalsAndBaudTextsWithoutARate) {
    CReader reader;
    EXPECT_EQ(reader.OpenPort("/dev/no-such-port", "115200"), nullptr);
    EXPECT_EQ(reader.OpenPort("/dev/null", "115200"), nullptr);
    EXPECT_EQ(reader.OpenPort(nullptr, "115200"), nullptr);
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    EXPECT_EQ(reader.OpenPort(pty.Path(), nullptr), nullptr);
    // The pty itself can be opened, so each refusal here is due to the text. "baud 9600" does
    // contain a number, but not at its start, and the last text exceeds the range of int.
    for (const char* baud : {"", "abc", "baud 9600", "0", "-9600", "99999999999"}) {
        EXPECT_EQ(reader.OpenPort(pty.Path(), baud), nullptr) << '"' << baud << '"';
    }
}

// The reason read right after a failed open is that of the step that failed, never a stale one.
TEST(PosixOpen, AFailedOpenLeavesItsOwnReason) {
    CReader reader;
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    const struct {
        const char* port;
        const char* baud;
        int error;
    } cases[] = {
        {"/dev/no-such-port", "115200", ENOENT},
        {"/dev/null", "115200", ENOTTY},
        {pty.Path(), "abc", EINVAL},
    };
    for (const auto& c : cases) {
        // Plants a stale error that none of the cases expects, so a reason left over from before
        // the call would be noticed.
        errno = EBUSY;
        EXPECT_EQ(reader.OpenPort(c.port, c.baud), nullptr) << c.port;
        EXPECT_EQ(talvex::LastOpenFailureReason(), std::strerror(c.error))
            << c.port << " at " << c.baud;
    }
}

struct BaudCase {
    const char* text;
    int baud;
};

// The case's name in the test list: its text, not the bytes of the struct (pointers that
// change from build to build).
void PrintTo(const BaudCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class PosixBaud : public ::testing::TestWithParam<BaudCase> {};

// As with atoi, leading blanks and a plus sign are skipped and reading stops at the first other
// character: "  +115200 baud" gives 115200. 12345 and 250000 have no B-constant, yet the open must
// succeed and, where termios2 is available, set exactly that rate.
TEST_P(PosixBaud, TakesTheLeadingNumberAsAtoiReadsIt) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    CReader reader;
    PortHandle port = reader.OpenPort(pty.Path(), GetParam().text);
    ASSERT_NE(port, nullptr);
#ifdef TALVEX_HAVE_TERMIOS2
    EXPECT_EQ(talvex::GetBaudRate(pty.Master()), GetParam().baud);
#endif
    reader.ClosePort(port);
}

INSTANTIATE_TEST_SUITE_P(Texts, PosixBaud,
                         ::testing::Values(BaudCase{"9600", 9600}, BaudCase{"38400", 38400},
                                           BaudCase{"  +115200 baud", 115200},
                                           BaudCase{"12345", 12345}, BaudCase{"250000", 250000}));

// Compares field by field, with VMIN and VTIME as the control characters that matter for reads.
// The text in when says which step a mismatch belongs to.
void ExpectSameLine(const termios& a, const termios& b, const char* when) {
    EXPECT_EQ(a.c_iflag, b.c_iflag) << when;
    EXPECT_EQ(a.c_oflag, b.c_oflag) << when;
    EXPECT_EQ(a.c_cflag, b.c_cflag) << when;
    EXPECT_EQ(a.c_lflag, b.c_lflag) << when;
    EXPECT_EQ(a.c_cc[VMIN], b.c_cc[VMIN]) << when;
    EXPECT_EQ(a.c_cc[VTIME], b.c_cc[VTIME]) << when;
    EXPECT_EQ(cfgetospeed(&a), cfgetospeed(&b)) << when;
}

// A console-like line: cooked, echoing, with XON/XOFF, at 9600 baud.
termios CookedLine(int fd) {
    termios tio{};
    EXPECT_EQ(tcgetattr(fd, &tio), 0);
    tio.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    tio.c_iflag |= ICRNL | IXON | IXOFF;
    tio.c_oflag |= OPOST;
    // An open port has CLOCAL set, so clearing it here makes a missing restore visible in c_cflag.
    tio.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    cfsetspeed(&tio, B9600);
    EXPECT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
    termios applied{};
    // Reads the settings back because tcsetattr reports success even if it could apply just some
    // of them. The comparison needs what the terminal really holds.
    EXPECT_EQ(tcgetattr(fd, &applied), 0);
    return applied;
}

// The settings found at open come back on close; an open that fails on its baud text changes
// nothing.
TEST(PosixLine, IsLeftAsFound) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    const termios before = CookedLine(pty.Master());
    CReader reader;
    for (const char* baud : {"fast", "0", "-5", ""}) {
        // Each failed open is followed by a comparison, so a change made before the baud text is
        // refused shows up at the text that caused it.
        EXPECT_EQ(reader.OpenPort(pty.Path(), baud), nullptr) << baud;
        termios now{};
        ASSERT_EQ(tcgetattr(pty.Master(), &now), 0);
        ExpectSameLine(now, before, baud);
    }
    PortHandle port = reader.OpenPort(pty.Path(), "115200");
    ASSERT_NE(port, nullptr);
    termios open{};
    ASSERT_EQ(tcgetattr(pty.Master(), &open), 0);
    // Proves that the open really changed the line; without this the comparison after the close
    // could pass for an open that did nothing.
    EXPECT_EQ(open.c_lflag & ICANON, 0u);
    reader.ClosePort(port);
    termios after{};
    ASSERT_EQ(tcgetattr(pty.Master(), &after), 0);
    ExpectSameLine(after, before, "after close");
#ifdef TALVEX_HAVE_TERMIOS2
    // A rate without a B-constant comes back too.
    ASSERT_TRUE(talvex::SetBaudRate(pty.Master(), 250000));
    port = reader.OpenPort(pty.Path(), "38400");
    ASSERT_NE(port, nullptr);
    // The open must really leave 250000 for 38400, or finding 250000 after the close would prove
    // nothing about restoring it.
    EXPECT_EQ(talvex::GetBaudRate(pty.Master()), 38400);
    reader.ClosePort(port);
    EXPECT_EQ(talvex::GetBaudRate(pty.Master()), 250000);
#endif
}

// "COMn" names /dev/ttyS(n-1) on Linux only; other systems name their ports otherwise.
TEST(PosixPath, MapsComNamesToSerialDevicesOnLinux) {
    char buffer[64];
#ifdef __linux__
    EXPECT_STREQ(talvex::PlatformPortPath("COM1", buffer, sizeof buffer), "/dev/ttyS0");
    EXPECT_STREQ(talvex::PlatformPortPath("COM12", buffer, sizeof buffer), "/dev/ttyS11");
#else
    EXPECT_STREQ(talvex::PlatformPortPath("COM1", buffer, sizeof buffer), "COM1");
#endif
    // These come back as given: a path, COM without a number, COM0, which has no ttyS(n-1), text
    // that is no number or has a letter behind it, and lower case.
    for (const char* asGiven : {"/dev/pts/3", "COM", "COM0", "COMx", "COM1a", "com1"}) {
        EXPECT_STREQ(talvex::PlatformPortPath(asGiven, buffer, sizeof buffer), asGiven);
    }
}

TEST_F(PosixPort, QuietLineWaitsWithoutSpinning) {
    const double cpuBefore = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    std::array<uint8_t, 255> frame{};
    EXPECT_EQ(reader.ReceiveFrame(port, frame.data(), 0x05, 200), 0);
    // 199 instead of 200 leaves a millisecond for rounding between the two clocks. A loop polling
    // without sleeping would use nearly the whole 200 ms as CPU time, far above the limit of 40.
    EXPECT_GE(WallMs(start), 199.0);
    EXPECT_LT(CpuMs() - cpuBefore, 40.0);
}

TEST_F(PosixPort, HungUpLineFailsReadsAndDoesNotSpin) {
    pty.HangUp();
    std::array<uint8_t, 16> buffer{};
    // A dead line reads as -1, which tells it apart from an empty queue, where the result is 0.
    EXPECT_EQ(port->ReadQueued(buffer.data(), 16), -1);
    EXPECT_EQ(reader.ReadWindow(port, buffer.data(), 16, 50, 200), -1);

    const double cpuBefore = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    std::array<uint8_t, 255> frame{};
    // Waiting for input on a hung-up terminal returns at once, so a receiver that relied on that
    // wait alone would loop at full speed. It must still use up its 200 ms and do so without
    // burning CPU.
    EXPECT_EQ(reader.ReceiveFrame(port, frame.data(), 0x05, 200), 0);
    EXPECT_GE(WallMs(start), 199.0);
    EXPECT_LT(CpuMs() - cpuBefore, 40.0);

    const Bytes request = Hex("7E 55 08 00 00 01 00 07 00 2F 03");
    EXPECT_FALSE(reader.SendRequest(port, request.data(), static_cast<int32_t>(request.size())));
}

TEST_F(PosixPort, RunTestTransactionAgainstAResponder) {
    const Bytes expected = Hex("7E 55 09 00 00 01 00 05 00 01 00 0C");
    Bytes seen;
    // The device answers after it has read the request, because sending a request discards the
    // receive queue and an earlier answer would be lost. Its wait is limited to 2 seconds, so the
    // join returns even if no request comes.
    std::thread device([&] {
        seen = pty.Receive(expected.size(), 2000);
        pty.Send(Answer(0x05, {}, 0));
    });
    const auto start = std::chrono::steady_clock::now();
    const int32_t result = reader.RunTest(port, 1, 1);
    const double wall = WallMs(start);
    device.join();
    // Read after the join, so the two threads do not touch seen at the same time.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(result, 14);
    EXPECT_GE(wall, 100.0);  // the answering cycle and one quiet cycle
}

TEST_F(PosixPort, ReadReportsTakesStreamedReports) {
    // The reports are sent before the call, which must take them from the line without a request.
    // They follow each other with no gap, and checking the third record shows that the boundaries
    // between them were kept.
    pty.Send(Join({ExampleReport(), ExampleReport(), ExampleReport()}));
    std::array<SnrRecord, 10> records{};
    std::array<int16_t, 10> channel{}, b20{}, pa{};
    EXPECT_EQ(reader.ReadReports(port, records.data(), channel.data(), b20.data(), pa.data()), 3);
    EXPECT_EQ(records[2], talvex::testing::kExampleRecord);
}

}  // namespace
