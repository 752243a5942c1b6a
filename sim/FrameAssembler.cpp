// Request frames cut out of a noisy, split byte stream.

#include "FrameAssembler.h"

#include <algorithm>

#include "FrameChecks.h"

namespace talvex::sim {

using namespace talvex::frame;

namespace {

constexpr size_t kHeaderSize = kLengthPos + 1;  // the start bytes and the length byte

}  // namespace

size_t FrameAssembler::CandidateSize(const uint8_t* span, size_t available) {
    // The byte count is tested first, so a span shorter than the header is refused before its
    // bytes are read.
    if (available < kHeaderSize || span[kStart0Pos] != kStart0 || span[kStart1Pos] != kStart1)
        return 0;
    const uint8_t lengthByte = span[kLengthPos];
    if (lengthByte == 0) return kLongFrameSize;
    // The sum is wider than the length byte, so 255 plus the overhead does not wrap. A total below
    // kMinFrameSize is refused with 0.
    const size_t size = size_t{lengthByte} + kLengthOverhead;
    return size < kMinFrameSize ? 0 : size;
}

bool FrameAssembler::IsValidFrame(const uint8_t* span, size_t size) {
    return CrcHolds(span, static_cast<int32_t>(size));
}

// The argument may equal the buffer's size, which finds nothing and returns that size, but must
// not exceed it. Feed and ValidFrameBehind leave their loops on that end value.
size_t FrameAssembler::NextStart(size_t from) const {
    const auto begin = m_pending.begin() + static_cast<ptrdiff_t>(from);
    return static_cast<size_t>(std::find(begin, m_pending.end(), kStart0) - m_pending.begin());
}

// Tries each later start byte until a candidate is complete and its CRC holds; an incomplete one
// proves nothing and is passed over.
bool FrameAssembler::ValidFrameBehind(size_t from) const {
    for (size_t j = NextStart(from); j + kMinFrameSize <= m_pending.size(); j = NextStart(j + 1)) {
        const size_t size = CandidateSize(m_pending.data() + j, m_pending.size() - j);
        if (size != 0 && j + size <= m_pending.size() && IsValidFrame(m_pending.data() + j, size)) {
            return true;
        }
    }
    return false;
}

std::vector<FrameAssembler::Bytes> FrameAssembler::Feed(const uint8_t* data, size_t length) {
    m_pending.insert(m_pending.end(), data, data + length);
    // The oldest bytes go first: 4000 pending plus 200 new make 4200, so 104 are cut from the
    // front. A frame cut this way fails as a candidate and the search moves on.
    if (m_pending.size() > kMaxPending) {
        m_pending.erase(m_pending.begin(),
                        m_pending.begin() + static_cast<ptrdiff_t>(m_pending.size() - kMaxPending));
    }
    std::vector<Bytes> frames;
    size_t pos = 0;
    while ((pos = NextStart(pos)) < m_pending.size()) {
        const size_t available = m_pending.size() - pos;
        if (available < kHeaderSize) {
            if (available == 2 && m_pending[pos + 1] != kStart1) {
                ++pos;
                continue;
            }
            break;  // "~" or "~U" at the end: wait for more
        }
        const size_t size = CandidateSize(m_pending.data() + pos, available);
        if (size == 0) {
            ++pos;
            continue;
        }
        if (size > available) {
            if (ValidFrameBehind(pos + 1)) {
                ++pos;  // a stray start: give it up for the frame behind it
                continue;
            }
            break;  // wait for the rest
        }
        if (IsValidFrame(m_pending.data() + pos, size)) {
            const auto first = m_pending.begin() + static_cast<ptrdiff_t>(pos);
            frames.emplace_back(first, first + static_cast<ptrdiff_t>(size));
            pos += size;
        } else {
            ++pos;  // a rejected candidate is searched again from its second byte
        }
    }
    // After a break, pos stands on the candidate still waiting, which stays for the next call;
    // otherwise pos is the end and the buffer empties. The returned frames are copies, so erasing
    // does not touch them.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(pos));
    return frames;
}

}  // namespace talvex::sim
