#include "FakePort.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace talvex::testing {

void FakePort::Arrive(uint32_t atMs, const Bytes& bytes) {
    if (!HasUnread()) {
        times_.clear();
        bytes_.clear();
        head_ = 0;
    }
    // Keep the line in arrival order; bytes of one call keep their order.
    // Instants compare by their signed distance, so arrivals across the clock's wrap keep order.
    auto pos = times_.end();
    if (HasUnread() && static_cast<int32_t>(atMs - times_.back()) < 0) {
        pos = std::upper_bound(
            times_.begin() + static_cast<std::ptrdiff_t>(head_), times_.end(), atMs,
            [](uint32_t t, uint32_t at) { return static_cast<int32_t>(t - at) < 0; });
    }
    const auto index = pos - times_.begin();
    times_.insert(pos, bytes.size(), atMs);
    bytes_.insert(bytes_.begin() + index, bytes.begin(), bytes.end());
}

void FakePort::ArriveInPieces(uint32_t atMs, const Bytes& bytes, size_t piece, uint32_t gapMs) {
    if (piece == 0) piece = std::max<size_t>(bytes.size(), 1);
    // Pieces that may land among bytes still unread are placed one by one.
    if (HasUnread() && static_cast<int32_t>(atMs - times_.back()) < 0) {
        for (size_t pos = 0, i = 0; pos < bytes.size(); pos += piece, ++i) {
            const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(pos);
            const auto to =
                bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), pos + piece));
            Arrive(atMs + static_cast<uint32_t>(i) * gapMs, Bytes(from, to));
        }
        return;
    }
    if (!HasUnread()) {
        times_.clear();
        bytes_.clear();
        head_ = 0;
    }
    times_.reserve(times_.size() + bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        times_.push_back(atMs + static_cast<uint32_t>(i / piece) * gapMs);
    }
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

size_t FakePort::ArrivedEnd() const {
    const auto end =
        std::partition_point(times_.begin() + static_cast<std::ptrdiff_t>(head_), times_.end(),
                             [&](uint32_t at) { return HasArrived(at); });
    return static_cast<size_t>(end - times_.begin());
}

size_t FakePort::QueuedBytes() const {
    return ArrivedEnd() - head_;
}

size_t FakePort::PendingBytes() const {
    return bytes_.size() - ArrivedEnd();
}

void FakePort::DiscardInput() {
    discards_.push_back(now_);
    const auto from = static_cast<std::ptrdiff_t>(head_);
    const auto to = static_cast<std::ptrdiff_t>(ArrivedEnd());
    times_.erase(times_.begin() + from, times_.begin() + to);
    bytes_.erase(bytes_.begin() + from, bytes_.begin() + to);
}

bool FakePort::WriteAll(const uint8_t* data, int32_t length) {
    if (failWrites_ || HungUp()) return false;
    Bytes bytes(data, data + length);
    writes_.push_back({now_, bytes});
    if (responder_) responder_(*this, bytes);
    return true;
}

int32_t FakePort::ReadQueued(uint8_t* buffer, int32_t capacity) {
    const int index = readCalls_++;
    if (!failReads_.empty() &&
        std::find(failReads_.begin(), failReads_.end(), index) != failReads_.end()) {
        return -1;
    }
    if (HungUp()) return -1;
    if (capacity <= 0 || !HasUnread()) return 0;
    size_t n = std::min<size_t>(static_cast<size_t>(capacity), bytes_.size() - head_);
    // When the last byte wanted has arrived, all before it have.
    if (!HasArrived(times_[head_ + n - 1])) n = ArrivedEnd() - head_;
    std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(head_),
              bytes_.begin() + static_cast<std::ptrdiff_t>(head_ + n), buffer);
    head_ += n;
    return static_cast<int32_t>(n);
}

bool FakePort::WaitReadable(uint32_t timeoutMs) {
    ++waitCalls_;
    if (HungUp()) return true;
    if (HasUnread() && HasArrived(times_[head_])) return true;
    uint32_t wake = now_ + timeoutMs;
    bool byte = false;
    // The front byte has not arrived, so its distance is below 2^31: compare it unsigned.
    if (HasUnread() && times_[head_] - now_ <= timeoutMs) {
        wake = times_[head_];
        byte = true;
    }
    if (hangUpAt_ >= 0 && static_cast<uint32_t>(hangUpAt_) - now_ < wake - now_) {
        now_ = static_cast<uint32_t>(hangUpAt_);
        return true;
    }
    now_ = Woken(wake);
    return byte || (HasUnread() && HasArrived(times_[head_])) || HungUp();
}

void FakePort::SleepMs(uint32_t ms) {
    sleeps_.push_back(ms);
    now_ = Woken(now_ + ms);
}

FakePort::Bytes Hex(const char* text) {
    FakePort::Bytes out;
    int nibbles = 0;
    uint8_t current = 0;
    for (const char* p = text; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p))) continue;
        if (!std::isxdigit(static_cast<unsigned char>(*p))) throw std::invalid_argument(text);
        const int v = std::isdigit(static_cast<unsigned char>(*p))
                          ? *p - '0'
                          : std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
        current = static_cast<uint8_t>(current << 4 | v);
        if (++nibbles % 2 == 0) {
            out.push_back(current);
            current = 0;
        }
    }
    if (nibbles % 2) throw std::invalid_argument(text);
    return out;
}

}  // namespace talvex::testing
