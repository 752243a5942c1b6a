/*
 * Opens pseudo-terminal pairs and plays the far side of a serial line on them. RawPty owns the
 * master descriptor, and the writer threads here send through its Write. GarbageSource,
 * ScriptedReader and Trickle each run one thread that borrows the RawPty by reference, so the pair
 * must outlive them. Each thread loops until the atomic m_stop is set, and the destructors set it
 * and join. SimDevice and SwappedLink instead keep a port path inside a temporary folder of their
 * own, which their destructors remove.
 */
#include "LineDevices.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>

#include "FrameAssembler.h"
#include "FrameChecks.h"
#include "Reader.h"
#include "SimFrames.h"

namespace talvex::reliability {

using Clock = std::chrono::steady_clock;

SimDevice::SimDevice(sim::Options options) {
    char folder[] = "/tmp/talvex-reliability-XXXXXX";
    if (mkdtemp(folder) != nullptr) m_folder = folder;
    m_link = m_folder + "/reader";
    // The link path must be in the options before they are moved into the server.
    options.linkPath = m_link;
    m_server = std::make_unique<sim::PtyServer>(std::move(options));
}

SimDevice::~SimDevice() {
    // The server stops first because its link lies in the folder removed next.
    m_server->Stop();
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

RawPty::RawPty() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname(fd) == nullptr) {
        close(fd);
        return;
    }
    m_slavePath = ptsname(fd);
    termios tio{};
    tcgetattr(fd, &tio);
    // Without raw mode the terminal layer would echo bytes back and translate or act on control
    // characters, which breaks binary frames.
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Set last, so Ok() is true only for a pair that was unlocked and has a slave path.
    m_master = fd;
}

RawPty::~RawPty() {
    if (m_master >= 0) close(m_master);
}

size_t RawPty::Write(const Bytes& bytes) const {
    // The limit applies to each stall, not to the whole call: as long as room appears within 10 ms
    // the loop goes on, and a partial count is returned once it does not.
    constexpr int kStallMs = 10;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(m_master, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        pollfd p{m_master, POLLOUT, 0};
        if (n < 0 && errno == EAGAIN && poll(&p, 1, kStallMs) > 0 && (p.revents & POLLOUT)) {
            continue;
        }
        break;  // nobody reads, or the other side is gone: the rest is lost, as on a real line
    }
    return sent;
}

Bytes AnswerFrame(uint8_t code, const Bytes& data) {
    Bytes f = {frame::kStart0, frame::kStart1,         0,    0x01, 0x00, 0x00,
               0x00,           frame::kResponseMarker, code, 0x00};
    f.insert(f.end(), data.begin(), data.end());
    // The length leaves out the first three bytes but includes the CRC, so it is set before the
    // CRC is sealed over it. With 30 data bytes f holds 40, giving 37 + kCrcSize.
    f[frame::kLengthPos] = static_cast<uint8_t>(f.size() + frame::kCrcSize - 3);
    f.resize(f.size() + frame::kCrcSize);
    frame::SealCrc(f.data(), static_cast<int32_t>(f.size()));
    return f;
}

GarbageSource::GarbageSource(const RawPty& pty, int bytesPerSecond, uint32_t seed) : m_pty(pty) {
    m_thread = std::thread([this, bytesPerSecond, seed] { Run(bytesPerSecond, seed); });
}

void GarbageSource::Stop() {
    m_stop = true;
    // The joinable check lets a test call Stop() and the destructor call it again.
    if (m_thread.joinable()) m_thread.join();
}

// Noise with the pieces a broken line makes of frames: reports with one byte flipped, reports
// cut short, 7E 55 with wild length bytes, and valid frames that are not reports.
void GarbageSource::Run(int bytesPerSecond, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    const Bytes report = AnswerFrame(0x05, Bytes(30, 0x11));
    // At 11520 bytes per second a slice is 115 bytes; a rate below 100 gives empty slices.
    const auto slice = static_cast<size_t>(bytesPerSecond / 100);
    auto next = Clock::now();
    while (!m_stop) {
        Bytes out;
        while (out.size() < slice) {
            const int kind = byte(random) % 8;
            if (kind == 0) {
                Bytes broken = report;
                // The XOR value is 1 to 255, never 0, so the chosen byte really changes.
                broken[static_cast<size_t>(byte(random)) % broken.size()] ^=
                    static_cast<uint8_t>(1 + byte(random) % 255);
                if (broken != report) out.insert(out.end(), broken.begin(), broken.end());
                ++m_fakes;
            } else if (kind == 1) {
                // Keeps between 3 and size - 2 bytes, so at least the last two are missing.
                out.insert(out.end(), report.begin(),
                           report.begin() + 3 + byte(random) % (report.size() - 4));
                ++m_fakes;
            } else if (kind == 2) {
                const Bytes other = AnswerFrame(static_cast<uint8_t>(0xF0 + byte(random) % 5), {});
                out.insert(out.end(), other.begin(), other.end());
                ++m_fakes;
            } else if (kind == 3) {
                out.insert(out.end(),
                           {frame::kStart0, frame::kStart1, static_cast<uint8_t>(byte(random))});
            } else {
                for (int i = 0; i < 16; ++i) out.push_back(static_cast<uint8_t>(byte(random)));
            }
        }
        // The last piece usually overshoots the slice; cutting it holds the rate.
        out.resize(slice);
        m_written += m_pty.Write(out);
        // Stepping a fixed schedule, not sleeping 10 ms after each write, lets a late slice be
        // caught up.
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
}

ScriptedReader::ScriptedReader(const RawPty& pty, std::function<int(int)> delayMs,
                               std::function<Bytes(const Bytes&)> answer)
    : m_pty(pty), m_delayMs(std::move(delayMs)), m_answer(std::move(answer)) {
    m_thread = std::thread([this] { Run(); });
}

ScriptedReader::~ScriptedReader() {
    m_stop = true;
    m_thread.join();
}

// One thread both reads requests and sends answers, so a long delay must not block it: answers
// wait in due, ordered by send time. If request 0 has a 400 ms delay and request 1 comes at 250 ms
// with 5 ms, the second answer leaves at 255 ms, before the first.
void ScriptedReader::Run() {
    sim::FrameAssembler assembler;
    std::deque<std::pair<Clock::time_point, Bytes>> due;
    while (!m_stop) {
        const auto now = Clock::now();
        while (!due.empty() && due.front().first <= now) {
            m_pty.Write(due.front().second);
            due.pop_front();
        }
        int timeout = 10;
        if (!due.empty()) {
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(due.front().first - now);
            // Waits at most 10 ms, so m_stop is noticed, and less when an answer is due sooner.
            timeout = std::max(0, std::min(timeout, static_cast<int>(wait.count())));
        }
        pollfd p{m_pty.Master(), POLLIN, 0};
        if (poll(&p, 1, timeout) <= 0 || !(p.revents & POLLIN)) continue;
        uint8_t buffer[256];
        const ssize_t n = read(m_pty.Master(), buffer, sizeof buffer);
        if (n <= 0) continue;
        for (const Bytes& request : assembler.Feed(buffer, static_cast<size_t>(n))) {
            const int index = m_requests++;
            Bytes answer = m_answer(request);
            // The request still counts in m_requests, but no delay is asked for it.
            if (answer.empty()) continue;
            due.emplace_back(Clock::now() + std::chrono::milliseconds(m_delayMs(index)),
                             std::move(answer));
            // A stable sort keeps answers due at the same instant in request order.
            std::stable_sort(due.begin(), due.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
    }
}

SwappedLink::SwappedLink() {
    char folder[] = "/tmp/talvex-swapped-XXXXXX";
    if (mkdtemp(folder) != nullptr) m_folder = folder;
    m_path = m_folder + "/reader";
}

SwappedLink::~SwappedLink() {
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

void SwappedLink::PointAt(const std::string& device) {
    // The new link is made beside the old one and renamed over it, so the path never goes missing
    // during a swap. A leftover is removed first because create_symlink throws if the name exists.
    const std::string next = m_path + ".next";
    std::error_code ignored;
    std::filesystem::remove(next, ignored);
    std::filesystem::create_symlink(device, next);
    std::filesystem::rename(next, m_path);
}

// m_stop is declared before m_thread, so it is initialised before the thread reads it.
Trickle::Trickle(const RawPty& line)
    : m_thread([this, &line] {
          while (!m_stop) {
              line.Write({0x00});
              std::this_thread::sleep_for(std::chrono::milliseconds(40));
          }
      }) {}

Trickle::~Trickle() {
    m_stop = true;
    m_thread.join();
}

}  // namespace talvex::reliability
