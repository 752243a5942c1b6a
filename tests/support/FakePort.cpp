/*
 * Plays a serial line on a virtual clock. Arrivals fill two parallel vectors, instants and bytes,
 * which stay sorted by instant; m_head divides the bytes already read from the unread ones. Reads
 * and discards take only what has arrived by m_now, and waits and sleeps move that clock without
 * real delay. Written blocks are recorded and passed to the responder, which can schedule the
 * answer.
 */
#include "FakePort.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace talvex::testing {

void FakePort::Arrive(uint32_t atMs, const Bytes& bytes) {
    if (!HasUnread()) {
        m_times.clear();
        m_bytes.clear();
        m_head = 0;
    }
    // Keep the line in arrival order; bytes of one call keep their order.
    // Instants compare by their signed distance, so arrivals across the clock's wrap keep order.
    auto pos = m_times.end();
    // Bytes due before the last unread one are inserted after those of the same instant: with 10,
    // 20, 20, 30 waiting, a new 20 goes before the 30. The search starts at m_head, leaving bytes
    // already read alone.
    if (HasUnread() && static_cast<int32_t>(atMs - m_times.back()) < 0) {
        pos = std::upper_bound(
            m_times.begin() + static_cast<std::ptrdiff_t>(m_head), m_times.end(), atMs,
            [](uint32_t t, uint32_t at) { return static_cast<int32_t>(t - at) < 0; });
    }
    // Taken before the insert, which invalidates pos; the same index keeps both vectors in step.
    const auto index = pos - m_times.begin();
    m_times.insert(pos, bytes.size(), atMs);
    m_bytes.insert(m_bytes.begin() + index, bytes.begin(), bytes.end());
}

void FakePort::ArriveInPieces(uint32_t atMs, const Bytes& bytes, size_t piece, uint32_t gapMs) {
    if (piece == 0) piece = std::max<size_t>(bytes.size(), 1);
    // Pieces that may land among bytes still unread are placed one by one.
    if (HasUnread() && static_cast<int32_t>(atMs - m_times.back()) < 0) {
        for (size_t pos = 0, i = 0; pos < bytes.size(); pos += piece, ++i) {
            const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(pos);
            const auto to =
                bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), pos + piece));
            Arrive(atMs + static_cast<uint32_t>(i) * gapMs, Bytes(from, to));
        }
        return;
    }
    if (!HasUnread()) {
        m_times.clear();
        m_bytes.clear();
        m_head = 0;
    }
    m_times.reserve(m_times.size() + bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Integer division numbers the pieces: with atMs 100, piece 4 and gapMs 5, bytes 0 to 3
        // arrive at 100 and bytes 4 to 7 at 105.
        m_times.push_back(atMs + static_cast<uint32_t>(i / piece) * gapMs);
    }
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

size_t FakePort::ArrivedEnd() const {
    const auto end =
        std::partition_point(m_times.begin() + static_cast<std::ptrdiff_t>(m_head), m_times.end(),
                             [&](uint32_t at) { return HasArrived(at); });
    return static_cast<size_t>(end - m_times.begin());
}

size_t FakePort::QueuedBytes() const {
    return ArrivedEnd() - m_head;
}

size_t FakePort::PendingBytes() const {
    return m_bytes.size() - ArrivedEnd();
}

void FakePort::DiscardInput() {
    // Recorded even when nothing is queued. Bytes scheduled for later survive the discard.
    m_discards.push_back(m_now);
    const auto from = static_cast<std::ptrdiff_t>(m_head);
    const auto to = static_cast<std::ptrdiff_t>(ArrivedEnd());
    m_times.erase(m_times.begin() + from, m_times.begin() + to);
    m_bytes.erase(m_bytes.begin() + from, m_bytes.begin() + to);
}

bool FakePort::WriteAll(const uint8_t* data, int32_t length) {
    if (m_failWrites || HungUp()) return false;
    Bytes bytes(data, data + length);
    // Recorded before the responder runs, so it already finds this block in Writes(). A failed
    // write is neither recorded nor answered.
    m_writes.push_back({m_now, bytes});
    if (m_responder) m_responder(*this, bytes);
    return true;
}

int32_t FakePort::ReadQueued(uint8_t* buffer, int32_t capacity) {
    // Failing reads count as well, so the indexes given to FailReadNumber refer to calls, not to
    // successful reads.
    const int index = m_readCalls++;
    if (!m_failReads.empty() &&
        std::find(m_failReads.begin(), m_failReads.end(), index) != m_failReads.end()) {
        return -1;
    }
    if (HungUp()) return -1;
    if (capacity <= 0 || !HasUnread()) return 0;
    size_t n = std::min<size_t>(static_cast<size_t>(capacity), m_bytes.size() - m_head);
    // When the last byte wanted has arrived, all before it have.
    if (!HasArrived(m_times[m_head + n - 1])) n = ArrivedEnd() - m_head;
    std::copy(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_head),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(m_head + n), buffer);
    m_head += n;
    return static_cast<int32_t>(n);
}

bool FakePort::WaitReadable(uint32_t timeoutMs) {
    ++m_waitCalls;
    // A hang-up counts as readable, so the caller goes on to read and gets the -1 there.
    if (HungUp()) return true;
    if (HasUnread() && HasArrived(m_times[m_head])) return true;
    uint32_t wake = m_now + timeoutMs;
    bool byte = false;
    // The front byte has not arrived, so its distance is below 2^31: compare it unsigned.
    if (HasUnread() && m_times[m_head] - m_now <= timeoutMs) {
        wake = m_times[m_head];
        byte = true;
    }
    // Distances from m_now are compared: at 100 with wake 150, a hang-up at 120 gives 20 < 50 and
    // stops the clock at 120.
    if (m_hangUpAt >= 0 && static_cast<uint32_t>(m_hangUpAt) - m_now < wake - m_now) {
        m_now = static_cast<uint32_t>(m_hangUpAt);
        return true;
    }
    m_now = Woken(wake);
    // A stall can carry the clock past wake, as when a wait ending at 50 within a stall from 40 to
    // 90 returns at 90, so arrivals and the hang-up are checked again.
    return byte || (HasUnread() && HasArrived(m_times[m_head])) || HungUp();
}

void FakePort::SleepMs(uint32_t ms) {
    // Records the pause asked for, even if a stall makes the clock move further.
    m_sleeps.push_back(ms);
    m_now = Woken(m_now + ms);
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
        // Digits are counted over the whole text, so blanks may fall anywhere, even inside a pair.
        // 7 and then E give 7 << 4 | 14 = 0x7E.
        if (++nibbles % 2 == 0) {
            out.push_back(current);
            current = 0;
        }
    }
    // An odd count means that the last digit has no partner, so the text is refused rather than
    // cut short.
    if (nibbles % 2) throw std::invalid_argument(text);
    return out;
}

}  // namespace talvex::testing
