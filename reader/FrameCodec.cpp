// Frame codec: the CRC, the field readers, the request builder, the frame scanner and the
// receive state machine.

#include <array>
#include <cstring>

#include "FrameChecks.h"
#include "ReceiveMachine.h"
#include "WireOrder.h"

using namespace talvex::frame;

namespace {

constexpr uint16_t kReflectedPolynomial = 0x8408;

// The CRC register after one byte, bit by bit.
constexpr uint16_t ShiftByte(uint16_t crc) {
    for (int bit = 0; bit < 8; ++bit) {
        crc = static_cast<uint16_t>((crc & 1u) != 0 ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1);
    }
    return crc;
}

// Table 0 is the 256-entry table of one byte: entry i is the bit-by-bit shift of i. Table k is
// the effect of a byte followed by k zero bytes (table k-1 stepped once more through table 0),
// so that four bytes are taken in one step with four independent look-ups.
using CrcTables = std::array<std::array<uint16_t, 256>, 4>;

constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (size_t i = 0; i < 256; ++i) t[0][i] = ShiftByte(static_cast<uint16_t>(i));
    for (size_t k = 1; k < t.size(); ++k) {
        for (size_t i = 0; i < 256; ++i) {
            const uint16_t prev = t[k - 1][i];
            t[k][i] = static_cast<uint16_t>((prev >> 8) ^ t[0][prev & 0xFFu]);
        }
    }
    return t;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

}  // namespace

// One table step per byte gives the register the eight bit steps give; four bytes at a time,
// the first two meet the register and the other two enter at the table of the zero bytes that
// follow them. A frame's 38 covered bytes take ten steps instead of 38 dependent look-ups.
uint16_t CReader::frameCrc16(const uint8_t* data, int32_t length) {
    if (data == nullptr) return 0x0000;
    const auto& t = kCrcTables;
    uint32_t crc = 0xFFFF;
    int32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        const uint32_t x = crc ^ (data[i] | (static_cast<uint32_t>(data[i + 1]) << 8));
        crc = t[3][x & 0xFFu] ^ t[2][x >> 8] ^ t[1][data[i + 2]] ^ t[0][data[i + 3]];
    }
    for (; i < length; ++i) crc = (crc >> 8) ^ t[0][(crc ^ data[i]) & 0xFFu];
    return static_cast<uint16_t>(~crc);
}

uint16_t CReader::GetFrameCrc(const uint8_t* frame, int32_t total) {
    if (frame == nullptr || total < kCrcSize) return 0x0000;
    return talvex::ReadLe16(frame + total - kCrcSize);
}

uint16_t CReader::GetSourceAddress(const uint8_t* frame) {
    if (frame == nullptr) return 0x0000;
    return talvex::ReadLe16(frame + kSourcePos);
}

uint16_t CReader::GetDestAddress(const uint8_t* frame) {
    if (frame == nullptr) return 0x0000;
    return talvex::ReadLe16(frame + kDestPos);
}

int32_t CReader::BuildRequest(uint8_t* buffer, uint16_t address, uint8_t code, uint8_t option,
                              const uint8_t* params, int32_t paramCount) {
    constexpr int32_t kMaxParams = kBufferSize - kParamPos - kCrcSize;
    if (buffer == nullptr || paramCount < 0 || paramCount > kMaxParams) return 0;
    if (params == nullptr && paramCount > 0) return 0;
    std::memset(buffer, 0, kBufferSize);
    buffer[kStart0Pos] = kStart0;
    buffer[kStart1Pos] = kStart1;
    talvex::WriteLe16(buffer + kSourcePos, kHostAddress);
    talvex::WriteLe16(buffer + kDestPos, address);
    buffer[kCodePos] = code;
    buffer[kOptionPos] = option;
    if (paramCount > 0) std::memcpy(buffer + kParamPos, params, static_cast<size_t>(paramCount));
    const int32_t total = kParamPos + paramCount + kCrcSize;
    buffer[kLengthPos] = static_cast<uint8_t>(total - kLengthOverhead);
    SealCrc(buffer, total);
    return total;
}

bool CReader::FindFrame(const uint8_t* span, int32_t length, int32_t* offset) {
    if (span == nullptr) return false;
    for (int32_t i = 0; i + kMinFrameSize <= length; ++i) {
        if (span[i] != kStart0 || span[i + 1] != kStart1) continue;
        const int32_t lengthByte = span[i + kLengthPos];
        if (lengthByte > kMaxLengthByte) continue;  // 256..258 bytes: cannot be a frame
        const int32_t total = lengthByte + kLengthOverhead;
        if (i + total > length) continue;
        if (!CrcHolds(span + i, total)) continue;
        if (offset != nullptr) *offset = i;
        return true;
    }
    return false;
}

void CReader::FeedByte(ReceiveState* rx, uint8_t byte) {
    if (rx == nullptr) return;
    talvex::AdvanceReceiveState(*rx, byte);
}
