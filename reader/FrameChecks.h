#pragma once
// The checks every receiver of a frame makes, written once: the CRC holds, the frame carries a
// command code, and sealing a frame with its CRC. A check that refuses a frame says why (Fault),
// and FaultText says it to a person.

#include <cstdint>
#include <string>

#include "CommandCodes.h"
#include "FrameLayout.h"
#include "Reader.h"
#include "WireOrder.h"

namespace talvex::frame {

/// Why a receiver refuses bytes, in the order it tests them; None when it takes them.
enum class Fault : uint8_t {
    None,
    NoStart,           // not 7E 55 at the start
    LengthOutOfRange,  // a length byte below 4 or above 252
    WrongSize,         // bytes given as one frame that are not the total its length byte gives
    OtherCode,         // neither the wanted code in request form nor in response form
    CrcMismatch,
    TooShort,  // shorter than the receiver needs (a report without all its fields)
};

/// The frames a receiver takes: those carrying code, at least minTotal bytes long. name says
/// what they are in a fault's text.
struct WantedFrame {
    uint8_t code;
    int32_t minTotal;
    const char* name;
};

/// The frames ReceiveFrame takes: any that carries code, whatever its length.
constexpr WantedFrame FramesOf(uint8_t code) {
    return {code, 0, "frame"};
}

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

/// The tests a receiver makes of a complete frame of total bytes: the first that fails.
inline Fault JudgeFrame(const uint8_t* frame, int32_t total, const WantedFrame& wanted) {
    if (!CarriesCode(frame, wanted.code)) return Fault::OtherCode;
    if (!CrcHolds(frame, total)) return Fault::CrcMismatch;
    if (total < wanted.minTotal) return Fault::TooShort;
    return Fault::None;
}

/// Judges size bytes given as exactly one frame, as the receive machine fed them and then
/// JudgeFrame would: the first fault, or WrongSize when they end before the frame or go on
/// after it.
Fault JudgeWholeFrame(const uint8_t* bytes, int32_t size, const WantedFrame& wanted);

/// Why JudgeWholeFrame refused these bytes, with the values that show it ("CRC mismatch (frame
/// carries 0x8524, computed 0x8424)"); empty for None.
std::string FaultText(Fault fault, const uint8_t* bytes, int32_t size, const WantedFrame& wanted);

}  // namespace talvex::frame

namespace talvex::report {

/// The frames ReadReports takes: code 0x05 in either form, long enough to carry every field.
inline constexpr frame::WantedFrame kReportFrame{cmd::kReport, kMinReportSize, "report"};

}  // namespace talvex::report
