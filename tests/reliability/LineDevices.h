#pragma once
// Devices on a pseudo-terminal for the fault tests, besides the simulated reader itself:
// - SimDevice: the simulated reader behind a symlink in a private folder, so that its path
//   stays the same when it vanishes and comes back;
// - RawPty: a bare pair whose master side a test drives itself;
// - GarbageSource: writes noise (with frame-like pieces) to a RawPty at a given byte rate;
// - ScriptedReader: answers each request on a RawPty after its own delay;
// - SwappedLink: a port name whose device a test swaps (a symlink replaced in one rename);
// - Trickle: one byte every 40 ms on a RawPty, so that every 50 ms read cycle sees a byte.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PtyServer.h"

namespace talvex::reliability {

using Bytes = std::vector<uint8_t>;

/// Bytes per second an 8N1 line carries at baud.
inline constexpr int LineBytesPerSecond(int baud) {
    return baud / 10;
}

class SimDevice {
  public:
    explicit SimDevice(sim::Options options);
    ~SimDevice();
    bool Start() { return server_->Start(); }
    const std::string& Path() const { return link_; }
    sim::PtyServer& Server() { return *server_; }

  private:
    std::string folder_;
    std::string link_;
    std::unique_ptr<sim::PtyServer> server_;
};

class RawPty {
  public:
    RawPty();
    ~RawPty();
    bool Ok() const { return master_ >= 0; }
    const std::string& SlavePath() const { return slavePath_; }
    int Master() const { return master_; }
    /// Writes the bytes to the master side; those the other side does not take within a few
    /// milliseconds are dropped, as a line drops what nobody reads. The count written.
    size_t Write(const Bytes& bytes) const;

  private:
    int master_ = -1;
    std::string slavePath_;
};

/// A valid frame from the reader (response form) with code and data, CRC appended.
Bytes AnswerFrame(uint8_t code, const Bytes& data);

class GarbageSource {
  public:
    /// Writes to pty at bytesPerSecond, in 10 ms slices, until Stop().
    GarbageSource(const RawPty& pty, int bytesPerSecond, uint32_t seed);
    ~GarbageSource() { Stop(); }
    void Stop();
    /// Bytes the line took (the rate held).
    uint64_t BytesWritten() const { return written_; }
    /// Frame-like pieces written: broken reports, truncated ones, valid frames of other codes.
    uint64_t FakesWritten() const { return fakes_; }

  private:
    void Run(int bytesPerSecond, uint32_t seed);
    const RawPty& pty_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> fakes_{0};
    std::thread thread_;
};

class ScriptedReader {
  public:
    /// delayMs(i) is the delay of the answer to the i-th request; answer(request) its frame
    /// (empty: no answer).
    ScriptedReader(const RawPty& pty, std::function<int(int)> delayMs,
                   std::function<Bytes(const Bytes&)> answer);
    ~ScriptedReader();
    int Requests() const { return requests_; }

  private:
    void Run();
    const RawPty& pty_;
    std::function<int(int)> delayMs_;
    std::function<Bytes(const Bytes&)> answer_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class SwappedLink {
  public:
    SwappedLink();
    ~SwappedLink();
    void PointAt(const std::string& device);
    const std::string& Path() const { return path_; }

  private:
    std::string folder_;
    std::string path_;
};

class Trickle {
  public:
    explicit Trickle(const RawPty& line);
    ~Trickle();

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace talvex::reliability
