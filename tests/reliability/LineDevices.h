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
    bool Start() { return m_server->Start(); }
    const std::string& Path() const { return m_link; }
    sim::PtyServer& Server() { return *m_server; }

  private:
    std::string m_folder;
    std::string m_link;
    std::unique_ptr<sim::PtyServer> m_server;
};

class RawPty {
  public:
    RawPty();
    ~RawPty();
    bool Ok() const { return m_master >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }
    /// Writes the bytes to the master side; those the other side does not take within a few
    /// milliseconds are dropped, as a line drops what nobody reads. The count written.
    size_t Write(const Bytes& bytes) const;

  private:
    int m_master = -1;
    std::string m_slavePath;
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
    uint64_t BytesWritten() const { return m_written; }
    /// Frame-like pieces written: broken reports, truncated ones, valid frames of other codes.
    uint64_t FakesWritten() const { return m_fakes; }

  private:
    void Run(int bytesPerSecond, uint32_t seed);
    const RawPty& m_pty;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_written{0};
    std::atomic<uint64_t> m_fakes{0};
    std::thread m_thread;
};

class ScriptedReader {
  public:
    /// delayMs(i) is the delay of the answer to the i-th request; answer(request) its frame
    /// (empty: no answer).
    ScriptedReader(const RawPty& pty, std::function<int(int)> delayMs,
                   std::function<Bytes(const Bytes&)> answer);
    ~ScriptedReader();
    int Requests() const { return m_requests; }

  private:
    void Run();
    const RawPty& m_pty;
    std::function<int(int)> m_delayMs;
    std::function<Bytes(const Bytes&)> m_answer;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

class SwappedLink {
  public:
    SwappedLink();
    ~SwappedLink();
    void PointAt(const std::string& device);
    const std::string& Path() const { return m_path; }

  private:
    std::string m_folder;
    std::string m_path;
};

class Trickle {
  public:
    explicit Trickle(const RawPty& line);
    ~Trickle();

  private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace talvex::reliability
