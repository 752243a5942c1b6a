// The simulated reader served on a pseudo-terminal, on its own thread.

#include "PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "ReportLayout.h"
#include "posix/BaudRate.h"

namespace talvex::sim {

namespace {

constexpr int kIdlePollMs = 100;
constexpr int kNoClientPollMs = 20;  // how often to look whether a client came back
constexpr int kFallbackBaud = 115200;
constexpr double kBitsPerByte = 10;  // 8N1: start, eight data bits, stop
constexpr uint8_t kNoiseAvoided = 0x7E;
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

PtyServer::PtyServer(Options options) : options_(std::move(options)), model_(options_) {}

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
    nextCmd55At_ = start_ + Ms(options_.cmd55EveryMs);
    nextByteAt_ = start_;
    if (options_.baud > 0) NoticeRateCap(options_.baud);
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
    line_.clear();
    scheduled_.clear();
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

double PtyServer::Seconds(Clock::time_point t) const {
    return std::chrono::duration<double>(t - start_).count();
}

void PtyServer::Serve() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const Clock::time_point now = Clock::now();
        RunLifecycle(now);
        if (!hungUp_) {
            ReleaseDue(now);
            ScheduleReports(now);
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
        if (!line_.empty()) {  // the end of the frame on the wire
            const auto frameTime = lineByteTime_ * static_cast<long>(line_.front().bytes.size());
            next = std::min(next, nextByteAt_ + frameTime);
        }
        if (!scheduled_.empty()) next = std::min(next, scheduled_.front().due);
        const bool reportOnLine =
            std::any_of(line_.begin(), line_.end(), [](const OnLine& f) { return f.report; });
        if (model_.TestRunning() && !reportOnLine) next = std::min(next, nextReportAt_);
        if (options_.cmd55EveryMs > 0) next = std::min(next, nextCmd55At_);
        if (options_.hangUpAfterMs > 0 && !hangUpFired_) next = std::min(next, hangUpAt_);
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
            HandleData(packet + 1, static_cast<size_t>(n - 1), now);
            continue;
        }
        if (packet[0] & TIOCPKT_FLUSHREAD) ++clientFlushes_;
        if (packet[0] & TIOCPKT_FLUSHWRITE) model_.DiscardPartialInput();
    }
}

void PtyServer::HandleData(const uint8_t* data, size_t length, Clock::time_point now) {
    for (Bytes& answer : model_.Feed(data, length)) {
        ++answersSeen_;
        if (options_.dropAnswerEveryN > 0 && answersSeen_ % options_.dropAnswerEveryN == 0) {
            continue;
        }
        scheduled_.push_back({now + Ms(options_.answerDelayMs), std::move(answer)});
    }
}

void PtyServer::ReleaseDue(Clock::time_point now) {
    while (!scheduled_.empty() && scheduled_.front().due <= now) {
        QueueOnLine(std::move(scheduled_.front().bytes), false);
        scheduled_.pop_front();
        ++answersSent_;
    }
}

void PtyServer::QueueOnLine(Bytes bytes, bool report) {
    const Clock::time_point now = Clock::now();
    if (line_.empty() && nextByteAt_ < now) nextByteAt_ = now;  // an idle line starts now
    if (options_.noiseBetweenFrames > 0) {
        Bytes noise;
        while (noise.size() < static_cast<size_t>(options_.noiseBetweenFrames)) {
            noiseState_ ^= noiseState_ << 13;  // xorshift32
            noiseState_ ^= noiseState_ >> 17;
            noiseState_ ^= noiseState_ << 5;
            const auto byte = static_cast<uint8_t>(noiseState_ >> 24);
            if (byte != kNoiseAvoided) noise.push_back(byte);
        }
        line_.push_back({std::move(noise), false});
    }
    line_.push_back({std::move(bytes), report});
}

void PtyServer::ScheduleReports(Clock::time_point now) {
    const bool running = model_.TestRunning();
    if (running && !wasRunning_) {
        // The quiet time counts from when the RunTest answer goes out.
        nextReportAt_ = now + Ms(options_.answerDelayMs + options_.firstReportDelayMs);
    }
    if (!running && wasRunning_) {
        // A stopped test sends no further report; the one on the wire finishes.
        if (line_.size() > 1) {
            const auto rest = std::remove_if(line_.begin() + 1, line_.end(),
                                             [](const OnLine& f) { return f.report; });
            line_.erase(rest, line_.end());
        }
    }
    wasRunning_ = running;
    if (options_.cmd55EveryMs > 0 && now >= nextCmd55At_) {
        QueueOnLine(model_.Cmd55Answer(), false);
        nextCmd55At_ = now + Ms(options_.cmd55EveryMs);
    }
    if (!running || now < nextReportAt_ || options_.reportsPerSecond <= 0) return;
    // The next report waits for the line: a rate above what it carries is capped by it.
    if (std::any_of(line_.begin(), line_.end(), [](const OnLine& f) { return f.report; })) return;
    const int group = std::max(1, options_.burstReports);
    for (int i = 0; i < group; ++i) QueueOnLine(model_.NextReport(Seconds(now)), true);
    const auto period = std::chrono::duration<double>(group / options_.reportsPerSecond);
    nextReportAt_ += std::chrono::duration_cast<Clock::duration>(period);
    if (nextReportAt_ < now) nextReportAt_ = now;
}

void PtyServer::NoticeRateCap(int baud) {
    const double maxRate =
        baud / kBitsPerByte / (report::kMinReportSize + std::max(0, options_.noiseBetweenFrames));
    if (options_.reportsPerSecond > maxRate && baud != noticedBaud_) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%g reports/s asked; at %d baud the line carries at most %.1f",
                      options_.reportsPerSecond, baud, maxRate);
        Notice(text);
        noticedBaud_ = baud;
    }
}

void PtyServer::Transmit(Clock::time_point now) {
    if (line_.empty()) return;
    int baud = options_.baud > 0 ? options_.baud : GetBaudRate(master_);
    if (baud <= 0) baud = kFallbackBaud;
    lineBaud_ = baud;
    NoticeRateCap(baud);
    lineByteTime_ = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kBitsPerByte / baud));
    // A frame goes to the kernel whole once its last byte would have left the wire.
    while (!line_.empty()) {
        const OnLine& f = line_.front();
        const Clock::time_point end =
            nextByteAt_ + lineByteTime_ * static_cast<long>(f.bytes.size());
        if (end > now) return;
        if (!clientAbsent_) {
            const ssize_t n = write(master_, f.bytes.data(), f.bytes.size());
            if (n < 0 && errno == EIO) clientAbsent_ = true;
            // Bytes the kernel does not take (a client that does not read) are lost.
            if (f.report && n == static_cast<ssize_t>(f.bytes.size())) ++reportsSent_;
        }
        nextByteAt_ = end;
        line_.pop_front();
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
    return answersSent_;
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
    return lineBaud_;
}

double PtyServer::MaxReportRate() const {
    std::unique_lock lock(mutex_);
    return lineBaud_ / kBitsPerByte / report::kMinReportSize;
}

bool PtyServer::HungUp() const {
    std::unique_lock lock(mutex_);
    return hungUp_;
}

}  // namespace talvex::sim
