// Frame codec: the CRC, the field readers, the request builder, the frame scanner and the
// receive state machine.

#include <cstring>

#include "ReceiveMachine.h"
#include "WireOrder.h"

using namespace talvex::frame;

uint16_t CReader::frameCrc16(const uint8_t* data, int32_t length) {
    constexpr uint16_t kReflectedPolynomial = 0x8408;
    if (data == nullptr) return 0x0000;
    uint32_t crc = 0xFFFF;
    for (int32_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {  // bit by bit, without a table
            const uint32_t lowBit = crc & 1u;
            crc >>= 1;
            if (lowBit != 0) crc ^= kReflectedPolynomial;
        }
    }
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
    int32_t n = 0;
    buffer[n++] = kStart0;
    buffer[n++] = kStart1;
    buffer[n++] = 0;  // length byte, set below
    buffer[n++] = kHostAddress & 0xFF;
    buffer[n++] = kHostAddress >> 8;
    buffer[n++] = static_cast<uint8_t>(address & 0xFF);
    buffer[n++] = static_cast<uint8_t>(address >> 8);
    buffer[n++] = code;
    buffer[n++] = option;
    if (paramCount > 0) std::memcpy(buffer + n, params, static_cast<size_t>(paramCount));
    n += paramCount;
    buffer[kLengthPos] = static_cast<uint8_t>(n - 1);
    const uint16_t crc = frameCrc16(buffer + kCrcCoverageStart, n - kCrcCoverageStart);
    buffer[n++] = static_cast<uint8_t>(crc & 0xFF);
    buffer[n++] = static_cast<uint8_t>(crc >> 8);
    return n;
}

bool CReader::FindFrame(const uint8_t* span, int32_t length, int32_t* offset) {
    if (span == nullptr) return false;
    for (int32_t i = 0; i + kMinFrameSize <= length; ++i) {
        if (span[i] != kStart0 || span[i + 1] != kStart1) continue;
        const int32_t lengthByte = span[i + kLengthPos];
        if (lengthByte > kMaxLengthByte) continue;  // 256..258 bytes: cannot be a frame
        const int32_t total = lengthByte + kLengthOverhead;
        if (i + total > length) continue;
        if (GetFrameCrc(span + i, total) !=
            frameCrc16(span + i + kCrcCoverageStart, total - kNonCoveredBytes)) {
            continue;
        }
        if (offset != nullptr) *offset = i;
        return true;
    }
    return false;
}

void CReader::FeedByte(ReceiveState* rx, uint8_t byte) {
    if (rx == nullptr) return;
    talvex::AdvanceReceiveState(*rx, byte);
}
