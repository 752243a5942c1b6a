#pragma once
// The checks every receiver of a frame makes, written once: the CRC holds, the frame carries a
// command code, and sealing a frame with its CRC.

#include <cstdint>

#include "FrameLayout.h"
#include "Reader.h"
#include "WireOrder.h"

namespace talvex::frame {

/// The CRC of the total-byte frame's positions 2 .. T-3, as the frame should carry it.
inline uint16_t ComputedCrc(const uint8_t* frame, int32_t total) {
    return CReader::frameCrc16(frame + kCrcCoverageStart, total - kNonCoveredBytes);
}

/// True when the total-byte frame's last two bytes hold the CRC of positions 2 .. T-3.
inline bool CrcHolds(const uint8_t* frame, int32_t total) {
    return total >= kNonCoveredBytes &&
           CReader::GetFrameCrc(frame, total) == ComputedCrc(frame, total);
}

/// Writes the CRC of positions 2 .. T-3 into the frame's last two bytes.
inline void SealCrc(uint8_t* frame, int32_t total) {
    WriteLe16(frame + total - kCrcSize, ComputedCrc(frame, total));
}

/// True when frame answers code: the response marker at 7 and the code at 8.
inline bool AnswersCode(const uint8_t* frame, uint8_t code) {
    return frame[kCodePos] == kResponseMarker && frame[kOptionPos] == code;
}

/// True when frame carries code in request form (the code at 7) or in response form.
inline bool CarriesCode(const uint8_t* frame, uint8_t code) {
    return frame[kCodePos] == code || AnswersCode(frame, code);
}

}  // namespace talvex::frame
