#pragma once
// Bytes read off the line that the report stream has not examined yet, held by the port ahead of
// the line in the order they came: what a command's read window took besides its answer, and
// what the receive machine gives back after a frame that failed or ran out of time. The report
// stream reads them before the line; the port drops them when it closes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace talvex {

class PendingInput {
  public:
    /// More than a read window and a full driver queue: the oldest bytes go first beyond it.
    static constexpr size_t kCapacity = 8192;

    /// Holds bytes behind those already held (they came later).
    void Append(const uint8_t* bytes, int32_t n) {
        if (n <= 0) return;
        m_bytes.insert(m_bytes.end(), bytes, bytes + n);
        if (m_bytes.size() > kCapacity) m_bytes.erase(m_bytes.begin(), m_bytes.end() - kCapacity);
    }
    /// Holds bytes ahead of those already held (they came earlier: taken and given back).
    void PutBack(const uint8_t* bytes, int32_t n) {
        if (n <= 0) return;
        m_bytes.insert(m_bytes.begin(), bytes, bytes + n);
        if (m_bytes.size() > kCapacity) m_bytes.resize(kCapacity);
    }
    /// Takes up to capacity bytes from the front; their count.
    int32_t Take(uint8_t* buffer, int32_t capacity) {
        if (capacity <= 0 || m_bytes.empty()) return 0;
        const auto n = std::min(m_bytes.size(), static_cast<size_t>(capacity));
        std::copy_n(m_bytes.begin(), n, buffer);
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<int32_t>(n);
    }
    void Clear() { m_bytes.clear(); }
    size_t Size() const { return m_bytes.size(); }

  private:
    std::deque<uint8_t> m_bytes;
};

}  // namespace talvex
