#pragma once
// Multi-byte numbers on the serial line travel low byte first: read, written in place, appended.

#include <cstdint>

namespace talvex {

inline uint16_t ReadLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

/// The four bytes as one 32-bit pattern, taken bit for bit as signed.
inline int32_t ReadLe32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

inline void WriteLe16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteLe32(uint8_t* p, uint32_t value) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(value >> (8 * k));
}

/// Appends value low byte first to a byte container (push_back of uint8_t).
template <typename Bytes>
void AppendLe16(Bytes& out, uint16_t value) {
    uint8_t bytes[2];
    WriteLe16(bytes, value);
    out.push_back(bytes[0]);
    out.push_back(bytes[1]);
}

template <typename Bytes>
void AppendLe32(Bytes& out, uint32_t value) {
    uint8_t bytes[4];
    WriteLe32(bytes, value);
    for (uint8_t b : bytes) out.push_back(b);
}

}  // namespace talvex
