// The simulated reader served on a pseudo-terminal, on its own thread.

#include "PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "BaudRate.h"

namespace talvex::sim {

namespace {

// The longest sleep when nothing is due sooner; a byte in the wake pipe ends it early.
constexpr int kIdlePollMs = 100;
constexpr int kNoClientPollMs = 20;  // how often to look whether a client came back
constexpr size_t kReadChunk = 4096;

using Ms = std::chrono::milliseconds;

// Raw mode lets binary frames pass without echo, line editing or newline translation. On Linux,
// termios calls on the master act on the settings the client sees on the slave.
bool MakeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

// The model and the pacer are built from m_options, not from the moved-from parameter, so
// m_options must be declared before them. The pacer keeps a reference to m_model, which must
// therefore outlive it.
PtyServer::PtyServer(Options options)
    : m_options(std::move(options)), m_model(m_options), m_pacer(m_options, m_model) {}

PtyServer::~PtyServer() {
    Stop();
}

// Returns false when already running, or when the pipe or the pty cannot be made; a pty failure
// closes the pipe again, so Start can be retried.
bool PtyServer::Start() {
    if (m_running) return false;
    if (pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    std::unique_lock lock(m_mutex);
    if (!OpenPty()) {
        close(m_wake[0]);
        close(m_wake[1]);
        m_wake[0] = m_wake[1] = -1;
        return false;
    }
    m_start = Clock::now();
    m_hangUpAt = m_start + Ms(m_options.hangUpAfterMs);
    m_pacer.Start();
    m_stop = false;
    m_running = true;
    // The mutex is still held here, and Serve begins by taking it, so the thread does no work
    // until Start has finished.
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void PtyServer::Stop() {
    if (!m_running) return;
    m_stop = true;
    Wake();
    // Joined without the mutex: Serve must take it again after poll before it can see m_stop, so
    // holding it here would deadlock. The descriptors are closed only after the join, when the
    // thread no longer uses them.
    m_thread.join();
    std::unique_lock lock(m_mutex);
    ClosePty();
    close(m_wake[0]);
    close(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
    m_running = false;
}

std::string PtyServer::DevicePath() const {
    std::unique_lock lock(m_mutex);
    // The slave's name can change with every come-back while the link's path stays the same, so
    // the link is preferred when there is one.
    return m_options.linkPath.empty() ? m_slavePath : m_options.linkPath;
}

bool PtyServer::OpenPty() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    char name[128] = {};
    int packetMode = 1;
    // The steps run in order and the first failure closes the descriptor; m_master is set only
    // once all have succeeded.
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0 ||
        !MakeRaw(fd) || ioctl(fd, TIOCPKT, &packetMode) != 0) {
        close(fd);
        return false;
    }
    m_master = fd;
    m_slavePath = name;
    m_clientAbsent = false;  // a fresh master reports no hang-up before its first client
    // Half a request sent to the previous device must not be joined to the first bytes for this
    // one.
    m_model.DiscardPartialInput();
    UpdateLink();
    return true;
}

void PtyServer::ClosePty() {
    // Already closed, as when Stop follows a hang-up: the link and the queued frames were dealt
    // with then.
    if (m_master < 0) return;
    // Pty numbers are reused at once: the link goes before the master closes.
    if (!m_options.linkPath.empty()) unlink(m_options.linkPath.c_str());
    close(m_master);
    m_master = -1;
    m_pacer.Clear();
}

void PtyServer::UpdateLink() {
    if (m_options.linkPath.empty()) return;
    // The link is made under a temporary name and renamed into place, so the path switches in one
    // step even if an old link exists. The process id keeps two servers from sharing the temporary
    // name. A failure is only reported; the pty is served all the same.
    const std::string temporary = m_options.linkPath + ".tmp" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(m_slavePath.c_str(), temporary.c_str()) != 0 ||
        rename(temporary.c_str(), m_options.linkPath.c_str()) != 0) {
        unlink(temporary.c_str());
        Notice("cannot make the link " + m_options.linkPath);
    }
}

void PtyServer::Wake() const {
    const uint8_t byte = 1;
    // The result can be ignored: the pipe is non-blocking, and a full one already holds bytes that
    // wake poll.
    [[maybe_unused]] const ssize_t n = write(m_wake[1], &byte, 1);
}

void PtyServer::Notice(const std::string& text) const {
    if (m_options.onNotice) m_options.onNotice(text);
}

// One round runs the lifecycle, moves due frames onto the line, writes those sent, then sleeps
// until the next event or input. The mutex is held except during poll, which is when the other
// threads' calls get in.
void PtyServer::Serve() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        const Clock::time_point now = Clock::now();
        RunLifecycle(now);
        if (!m_hungUp) {
            m_pacer.Advance(Since(now));
            Transmit(now);
        }
        const int timeout = PollTimeoutMs(Clock::now());
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_master, POLLIN, 0}};
        // With no client the master would report a hang-up at once and poll would not sleep, so
        // only the pipe is watched for that round.
        const nfds_t count = (m_hungUp || m_clientAbsent) ? 1 : 2;
        lock.unlock();
        const int ready = poll(fds, count, timeout);
        lock.lock();
        uint8_t drain[64];
        // Emptied until the non-blocking read fails; a byte left behind would end the next poll at
        // once.
        while (read(m_wake[0], drain, sizeof drain) > 0) {
        }
        if (count == 1) {
            m_clientAbsent = false;  // look again at the next poll
            continue;
        }
        if (ready <= 0) continue;
        // Input is read before the hang-up is noted, so requests sent just before the client
        // closed still count.
        if (fds[1].revents & (POLLIN | POLLPRI)) ReadRequests(Clock::now());
        if (fds[1].revents & (POLLHUP | POLLERR)) m_clientAbsent = true;
        if (m_clientAbsent) m_model.DiscardPartialInput();
    }
}

int PtyServer::PollTimeoutMs(Clock::time_point now) const {
    Clock::time_point next = now + Ms(m_hungUp || m_clientAbsent ? kNoClientPollMs : kIdlePollMs);
    if (m_hungUp) {
        if (m_options.comeBackAfterMs > 0) next = std::min(next, m_comeBackAt);
    } else {
        if (m_options.hangUpAfterMs > 0 && !m_hangUpFired) next = std::min(next, m_hangUpAt);
        // The pacer gets the limit found so far as its latest instant, so its answer can only
        // bring the wake-up forward, though not before now.
        next = m_start + m_pacer.NextEvent(Since(now), Since(next));
    }
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(next - now).count();
    // Rounded up, so poll does not wake before the event: 1500 µs gives (1500 + 999) / 1000 = 2
    // ms.
    return std::max(1, static_cast<int>((wait + 999) / 1000));  // at least 1 ms: never spin
}

// Reads until the non-blocking master has nothing left or the client is gone.
void PtyServer::ReadRequests(Clock::time_point now) {
    uint8_t packet[kReadChunk];
    for (;;) {
        const ssize_t n = read(m_master, packet, sizeof packet);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {  // EIO: the client has closed the slave
            m_clientAbsent = true;
            return;
        }
        // Packet mode: a leading 0 means data; anything else reports the client's flushes.
        if (packet[0] == TIOCPKT_DATA) {
            m_pacer.Receive(packet + 1, static_cast<size_t>(n - 1), Since(now));
            continue;
        }
        // The control byte is a set of bits, so both flushes can arrive in one packet. A write
        // flush discards what the client had not yet delivered, so a partly received request
        // cannot be completed.
        if (packet[0] & TIOCPKT_FLUSHREAD) ++m_clientFlushes;
        if (packet[0] & TIOCPKT_FLUSHWRITE) m_model.DiscardPartialInput();
    }
}

void PtyServer::Transmit(Clock::time_point now) {
    if (!m_pacer.Busy()) return;
    // Set again on each pass with frames waiting, since a client may change its speed at any time;
    // SetBaud replaces 0 or less with its fallback.
    m_pacer.SetBaud(m_options.baud > 0 ? m_options.baud : GetBaudRate(m_master));
    for (const LinePacer::Frame& f : m_pacer.TakeSent(Since(now))) {
        // Frames leave the line on time even with no client and are dropped, so none pile up for
        // the next one.
        if (m_clientAbsent) continue;
        const ssize_t n = write(m_master, f.bytes.data(), f.bytes.size());
        if (n < 0 && errno == EIO) m_clientAbsent = true;
        // Bytes the kernel does not take (a client that does not read) are lost.
        if (!f.report || n != static_cast<ssize_t>(f.bytes.size())) continue;
        ++m_reportsSent;
        if (m_options.onReportSent) m_options.onReportSent(f.bytes);
    }
}

void PtyServer::RunLifecycle(Clock::time_point now) {
    const bool timedHangUp = m_options.hangUpAfterMs > 0 && !m_hangUpFired && now >= m_hangUpAt;
    if (!m_hungUp && (m_request == Request::HangUp || timedHangUp)) {
        // Set for a requested hang-up too, so the timed one happens at most once: with
        // hangUpAfterMs at 1000, a HangUp() at 400 ms means none follows at 1000.
        m_hangUpFired = true;
        ClosePty();
        m_hungUp = true;
        m_comeBackAt = now + Ms(m_options.comeBackAfterMs);
        Notice("the device has gone");
        m_changed.notify_all();
    }
    const bool timedComeBack = m_options.comeBackAfterMs > 0 && now >= m_comeBackAt;
    if (m_hungUp && (m_request == Request::ComeBack || timedComeBack)) {
        if (OpenPty()) {
            m_hungUp = false;
            Notice("the device is back as " + m_slavePath);
        } else {
            // m_hungUp stays true, so a timed come-back is tried again on the next round, while a
            // ComeBack() call returns false.
            Notice("the device cannot come back: no pty");
        }
        m_changed.notify_all();
    }
    // Cleared last: this is what HangUp and ComeBack wait for, and m_hungUp must be final by then.
    if (m_request != Request::None) {
        m_request = Request::None;
        m_changed.notify_all();
    }
}

// Leaves the closing to the server thread, which may be polling the master, and waits until it is
// done. Does nothing when stopped or already hung up.
void PtyServer::HangUp() {
    std::unique_lock lock(m_mutex);
    if (!m_running || m_hungUp) return;
    m_request = Request::HangUp;
    Wake();
    m_changed.wait(lock, [this] { return m_request == Request::None || m_stop; });
}

// True when the device is present afterwards, including when it never left; false when the server
// is not running or no pty could be opened.
bool PtyServer::ComeBack() {
    std::unique_lock lock(m_mutex);
    if (!m_running) return false;
    if (!m_hungUp) return true;
    m_request = Request::ComeBack;
    Wake();
    m_changed.wait(lock, [this] { return m_request == Request::None || m_stop; });
    return !m_hungUp;
}

std::vector<std::vector<uint8_t>> PtyServer::ReceivedRequests() const {
    std::unique_lock lock(m_mutex);
    return m_model.ReceivedRequests();
}

uint32_t PtyServer::ReportsSent() const {
    std::unique_lock lock(m_mutex);
    return m_reportsSent;
}

// Counts answers as they join the line, before any write, so it includes those later lost;
// ReportsSent counts only reports the kernel took whole.
uint32_t PtyServer::AnswersSent() const {
    std::unique_lock lock(m_mutex);
    return m_pacer.AnswersSent();
}

uint32_t PtyServer::ClientFlushes() const {
    std::unique_lock lock(m_mutex);
    return m_clientFlushes;
}

ReaderState PtyServer::State() const {
    std::unique_lock lock(m_mutex);
    return m_model.State();
}

bool PtyServer::TestRunning() const {
    std::unique_lock lock(m_mutex);
    return m_model.TestRunning();
}

// Stays 0 until a first frame waits on the line, because Transmit sets the rate only then;
// MaxReportRate is 0 until then as well.
int PtyServer::LineBaud() const {
    std::unique_lock lock(m_mutex);
    return m_pacer.Baud();
}

double PtyServer::MaxReportRate() const {
    std::unique_lock lock(m_mutex);
    return m_pacer.MaxReportRate();
}

bool PtyServer::HungUp() const {
    std::unique_lock lock(m_mutex);
    return m_hungUp;
}

}  // namespace talvex::sim
