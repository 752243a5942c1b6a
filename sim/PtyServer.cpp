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

constexpr int kIdlePollMs = 100;
constexpr int kNoClientPollMs = 20;  // how often to look whether a client came back
constexpr size_t kReadChunk = 4096;

using Ms = std::chrono::milliseconds;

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

PtyServer::PtyServer(Options options)
    : options_(std::move(options)), model_(options_), pacer_(options_, model_) {}

PtyServer::~PtyServer() {
    Stop();
}

bool PtyServer::Start() {
    if (running_) return false;
    if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    std::unique_lock lock(mutex_);
    if (!OpenPty()) {
        close(wake_[0]);
        close(wake_[1]);
        wake_[0] = wake_[1] = -1;
        return false;
    }
    start_ = Clock::now();
    hangUpAt_ = start_ + Ms(options_.hangUpAfterMs);
    pacer_.Start();
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void PtyServer::Stop() {
    if (!running_) return;
    stop_ = true;
    Wake();
    thread_.join();
    std::unique_lock lock(mutex_);
    ClosePty();
    close(wake_[0]);
    close(wake_[1]);
    wake_[0] = wake_[1] = -1;
    running_ = false;
}

std::string PtyServer::DevicePath() const {
    std::unique_lock lock(mutex_);
    return options_.linkPath.empty() ? slavePath_ : options_.linkPath;
}

bool PtyServer::OpenPty() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    char name[128] = {};
    int packetMode = 1;
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0 ||
        !MakeRaw(fd) || ioctl(fd, TIOCPKT, &packetMode) != 0) {
        close(fd);
        return false;
    }
    master_ = fd;
    slavePath_ = name;
    clientAbsent_ = false;  // a fresh master reports no hang-up before its first client
    model_.DiscardPartialInput();
    UpdateLink();
    return true;
}

void PtyServer::ClosePty() {
    if (master_ < 0) return;
    // Pty numbers are reused at once: the link goes before the master closes.
    if (!options_.linkPath.empty()) unlink(options_.linkPath.c_str());
    close(master_);
    master_ = -1;
    pacer_.Clear();
}

void PtyServer::UpdateLink() {
    if (options_.linkPath.empty()) return;
    const std::string temporary = options_.linkPath + ".tmp" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(slavePath_.c_str(), temporary.c_str()) != 0 ||
        rename(temporary.c_str(), options_.linkPath.c_str()) != 0) {
        unlink(temporary.c_str());
        Notice("cannot make the link " + options_.linkPath);
    }
}

void PtyServer::Wake() const {
    const uint8_t byte = 1;
    [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
}

void PtyServer::Notice(const std::string& text) const {
    if (options_.onNotice) options_.onNotice(text);
}

void PtyServer::Serve() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const Clock::time_point now = Clock::now();
        RunLifecycle(now);
        if (!hungUp_) {
            pacer_.Advance(Since(now));
            Transmit(now);
        }
        const int timeout = PollTimeoutMs(Clock::now());
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {master_, POLLIN, 0}};
        const nfds_t count = (hungUp_ || clientAbsent_) ? 1 : 2;
        lock.unlock();
        const int ready = poll(fds, count, timeout);
        lock.lock();
        uint8_t drain[64];
        while (read(wake_[0], drain, sizeof drain) > 0) {
        }
        if (count == 1) {
            clientAbsent_ = false;  // look again at the next poll
            continue;
        }
        if (ready <= 0) continue;
        if (fds[1].revents & (POLLIN | POLLPRI)) ReadRequests(Clock::now());
        if (fds[1].revents & (POLLHUP | POLLERR)) clientAbsent_ = true;
        if (clientAbsent_) model_.DiscardPartialInput();
    }
}

int PtyServer::PollTimeoutMs(Clock::time_point now) const {
    Clock::time_point next = now + Ms(hungUp_ || clientAbsent_ ? kNoClientPollMs : kIdlePollMs);
    if (hungUp_) {
        if (options_.comeBackAfterMs > 0) next = std::min(next, comeBackAt_);
    } else {
        if (options_.hangUpAfterMs > 0 && !hangUpFired_) next = std::min(next, hangUpAt_);
        next = start_ + pacer_.NextEvent(Since(now), Since(next));
    }
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(next - now).count();
    return std::max(1, static_cast<int>((wait + 999) / 1000));  // at least 1 ms: never spin
}

void PtyServer::ReadRequests(Clock::time_point now) {
    uint8_t packet[kReadChunk];
    for (;;) {
        const ssize_t n = read(master_, packet, sizeof packet);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {  // EIO: the client has closed the slave
            clientAbsent_ = true;
            return;
        }
        // Packet mode: a leading 0 means data; anything else reports the client's flushes.
        if (packet[0] == TIOCPKT_DATA) {
            pacer_.Receive(packet + 1, static_cast<size_t>(n - 1), Since(now));
            continue;
        }
        if (packet[0] & TIOCPKT_FLUSHREAD) ++clientFlushes_;
        if (packet[0] & TIOCPKT_FLUSHWRITE) model_.DiscardPartialInput();
    }
}

void PtyServer::Transmit(Clock::time_point now) {
    if (!pacer_.Busy()) return;
    pacer_.SetBaud(options_.baud > 0 ? options_.baud : GetBaudRate(master_));
    for (const LinePacer::Frame& f : pacer_.TakeSent(Since(now))) {
        if (clientAbsent_) continue;
        const ssize_t n = write(master_, f.bytes.data(), f.bytes.size());
        if (n < 0 && errno == EIO) clientAbsent_ = true;
        // Bytes the kernel does not take (a client that does not read) are lost.
        if (!f.report || n != static_cast<ssize_t>(f.bytes.size())) continue;
        ++reportsSent_;
        if (options_.onReportSent) options_.onReportSent(f.bytes);
    }
}

void PtyServer::RunLifecycle(Clock::time_point now) {
    const bool timedHangUp = options_.hangUpAfterMs > 0 && !hangUpFired_ && now >= hangUpAt_;
    if (!hungUp_ && (request_ == Request::HangUp || timedHangUp)) {
        hangUpFired_ = true;
        ClosePty();
        hungUp_ = true;
        comeBackAt_ = now + Ms(options_.comeBackAfterMs);
        Notice("the device has gone");
        changed_.notify_all();
    }
    const bool timedComeBack = options_.comeBackAfterMs > 0 && now >= comeBackAt_;
    if (hungUp_ && (request_ == Request::ComeBack || timedComeBack)) {
        if (OpenPty()) {
            hungUp_ = false;
            Notice("the device is back as " + slavePath_);
        } else {
            Notice("the device cannot come back: no pty");
        }
        changed_.notify_all();
    }
    if (request_ != Request::None) {
        request_ = Request::None;
        changed_.notify_all();
    }
}

void PtyServer::HangUp() {
    std::unique_lock lock(mutex_);
    if (!running_ || hungUp_) return;
    request_ = Request::HangUp;
    Wake();
    changed_.wait(lock, [this] { return request_ == Request::None || stop_; });
}

bool PtyServer::ComeBack() {
    std::unique_lock lock(mutex_);
    if (!running_) return false;
    if (!hungUp_) return true;
    request_ = Request::ComeBack;
    Wake();
    changed_.wait(lock, [this] { return request_ == Request::None || stop_; });
    return !hungUp_;
}

std::vector<std::vector<uint8_t>> PtyServer::ReceivedRequests() const {
    std::unique_lock lock(mutex_);
    return model_.ReceivedRequests();
}

uint32_t PtyServer::ReportsSent() const {
    std::unique_lock lock(mutex_);
    return reportsSent_;
}

uint32_t PtyServer::AnswersSent() const {
    std::unique_lock lock(mutex_);
    return pacer_.AnswersSent();
}

uint32_t PtyServer::ClientFlushes() const {
    std::unique_lock lock(mutex_);
    return clientFlushes_;
}

ReaderState PtyServer::State() const {
    std::unique_lock lock(mutex_);
    return model_.State();
}

bool PtyServer::TestRunning() const {
    std::unique_lock lock(mutex_);
    return model_.TestRunning();
}

int PtyServer::LineBaud() const {
    std::unique_lock lock(mutex_);
    return pacer_.Baud();
}

double PtyServer::MaxReportRate() const {
    std::unique_lock lock(mutex_);
    return pacer_.MaxReportRate();
}

bool PtyServer::HungUp() const {
    std::unique_lock lock(mutex_);
    return hungUp_;
}

}  // namespace talvex::sim
