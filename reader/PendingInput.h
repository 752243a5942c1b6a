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
        bytes_.insert(bytes_.end(), bytes, bytes + n);
        if (bytes_.size() > kCapacity) bytes_.erase(bytes_.begin(), bytes_.end() - kCapacity);
    }
    /// Holds bytes ahead of those already held (they came earlier: taken and given back).
    void PutBack(const uint8_t* bytes, int32_t n) {
        if (n <= 0) return;
        bytes_.insert(bytes_.begin(), bytes, bytes + n);
        if (bytes_.size() > kCapacity) bytes_.resize(kCapacity);
    }
    /// Takes up to capacity bytes from the front; their count.
    int32_t Take(uint8_t* buffer, int32_t capacity) {
        if (capacity <= 0 || bytes_.empty()) return 0;
        const auto n = std::min(bytes_.size(), static_cast<size_t>(capacity));
        std::copy_n(bytes_.begin(), n, buffer);
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<int32_t>(n);
    }
    void Clear() { bytes_.clear(); }
    size_t Size() const { return bytes_.size(); }

  private:
    std::deque<uint8_t> bytes_;
};

}  // namespace talvex
