#include "FakePort.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace talvex::testing {

void FakePort::Arrive(uint32_t atMs, const Bytes& bytes) {
    if (!HasUnread()) {
        line_.clear();
        head_ = 0;
    }
    // Keep the line in arrival order; bytes of one call keep their order.
    // Instants compare by their signed distance, so arrivals across the clock's wrap keep order.
    if (!HasUnread() || static_cast<int32_t>(atMs - line_.back().at) >= 0) {  // appended
        for (uint8_t b : bytes) line_.push_back({atMs, b});
        return;
    }
    auto pos = std::upper_bound(
        line_.begin() + static_cast<std::ptrdiff_t>(head_), line_.end(), atMs,
        [](uint32_t t, const Arrival& a) { return static_cast<int32_t>(t - a.at) < 0; });
    std::vector<Arrival> items;
    for (uint8_t b : bytes) items.push_back({atMs, b});
    line_.insert(pos, items.begin(), items.end());
}

size_t FakePort::QueuedBytes() const {
    return static_cast<size_t>(std::count_if(line_.begin() + static_cast<std::ptrdiff_t>(head_),
                                             line_.end(),
                                             [&](const Arrival& a) { return HasArrived(a); }));
}

size_t FakePort::PendingBytes() const {
    return line_.size() - head_ - QueuedBytes();
}

void FakePort::DiscardInput() {
    discards_.push_back(now_);
    line_.erase(std::remove_if(line_.begin() + static_cast<std::ptrdiff_t>(head_), line_.end(),
                               [&](const Arrival& a) { return HasArrived(a); }),
                line_.end());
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
    int32_t n = 0;
    while (n < capacity && HasUnread() && HasArrived(Front())) buffer[n++] = line_[head_++].byte;
    return n;
}

bool FakePort::WaitReadable(uint32_t timeoutMs) {
    ++waitCalls_;
    if (HungUp()) return true;
    if (HasUnread() && HasArrived(Front())) return true;
    uint32_t wake = now_ + timeoutMs;
    bool byte = false;
    // The front byte has not arrived, so its distance is below 2^31: compare it unsigned.
    if (HasUnread() && Front().at - now_ <= timeoutMs) {
        wake = Front().at;
        byte = true;
    }
    if (hangUpAt_ >= 0 && static_cast<uint32_t>(hangUpAt_) - now_ < wake - now_) {
        now_ = static_cast<uint32_t>(hangUpAt_);
        return true;
    }
    now_ = wake;
    return byte;
}

void FakePort::SleepMs(uint32_t ms) {
    sleeps_.push_back(ms);
    now_ += ms;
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
