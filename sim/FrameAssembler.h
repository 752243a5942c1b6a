#pragma once
// Cuts the bytes that come off the line into valid frames, as a reader's receiver does: bytes
// may arrive split anywhere, with noise between frames. A candidate is '~' 'U' and a length
// byte; it becomes a frame once all its bytes are in and its CRC holds. A length byte of 0 marks
// the one long request (command 0x66, 696 bytes) whose length does not fit in 8 bits.
//
// A candidate still waiting for bytes is given up as soon as a complete valid frame starts
// behind it, so a stray "~U" in the noise cannot stall the receiver.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CommandLimits.h"

namespace talvex::sim {

class FrameAssembler {
  public:
    using Bytes = std::vector<uint8_t>;

    static constexpr size_t kLongFrameSize = table::kDataBlockRequestSize;  // length byte 0
    static constexpr size_t kMaxPending = 4096;  // older bytes are dropped beyond this

    /// Takes bytes as they come; returns the frames they complete, in order.
    std::vector<Bytes> Feed(const uint8_t* data, size_t length);
    /// Forgets a partly received frame.
    void Clear() { m_pending.clear(); }
    size_t PendingBytes() const { return m_pending.size(); }

    /// The frame size a candidate at span announces, 0 when it cannot be a frame.
    static size_t CandidateSize(const uint8_t* span, size_t available);
    /// True when the size bytes at span are a frame with a valid CRC.
    static bool IsValidFrame(const uint8_t* span, size_t size);

  private:
    /// The position of the first start byte at or after from (the end when there is none).
    size_t NextStart(size_t from) const;
    bool ValidFrameBehind(size_t from) const;
    Bytes m_pending;
};

}  // namespace talvex::sim
