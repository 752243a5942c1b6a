// Bytes given as one frame judged as the receive machine and a receiver judge them, and the
// fault put in words.

#include "FrameChecks.h"

#include "ReceiveMachine.h"
#include "TextFields.h"

namespace talvex::frame {

Fault JudgeWholeFrame(const uint8_t* bytes, int32_t size, const WantedFrame& wanted) {
    ReceiveState rx{};
    for (int32_t i = 0; i < size; ++i) {
        const Fault fault = AdvanceReceiveState(rx, bytes[i]);
        if (fault != Fault::None) return fault;
        if (rx.state == RX_DONE) {
            return i + 1 < size ? Fault::WrongSize : JudgeFrame(rx.frame, rx.total, wanted);
        }
    }
    return Fault::WrongSize;
}

namespace {

using text::HexDigits;
using text::HexText;

// The byte at pos, 0 past the end: as the receiver's zero-filled record reads the code and
// option of a frame of 7 or 8 bytes.
unsigned ByteAt(const uint8_t* bytes, int32_t size, int pos) {
    return pos < size ? bytes[pos] : 0u;
}

std::string SizeText(const uint8_t* bytes, int32_t size) {
    if (size <= kLengthPos) return "too short for a frame (" + std::to_string(size) + " bytes)";
    const int total = bytes[kLengthPos] + kLengthOverhead;
    return std::to_string(size) + " bytes, the length byte gives " + std::to_string(total);
}

std::string CrcText(const uint8_t* bytes, int32_t size) {
    if (size < kNonCoveredBytes) return "CRC mismatch";
    return "CRC mismatch (frame carries " + HexText(CReader::GetFrameCrc(bytes, size), 4) +
           ", computed " + HexText(ComputedCrc(bytes, size), 4) + ")";
}

}  // namespace

std::string FaultText(Fault fault, const uint8_t* bytes, int32_t size, const WantedFrame& wanted) {
    const std::string name = wanted.name;
    switch (fault) {
        case Fault::None:
            return {};
        case Fault::NoStart:
            return "does not start with " + HexDigits(kStart0, 2) + " " + HexDigits(kStart1, 2);
        case Fault::LengthOutOfRange:
            return "length byte " + HexText(ByteAt(bytes, size, kLengthPos), 2) + " out of range";
        case Fault::WrongSize:
            return SizeText(bytes, size);
        case Fault::OtherCode:
            return "not a " + name + " (code " + HexText(ByteAt(bytes, size, kCodePos), 2) +
                   ", option " + HexText(ByteAt(bytes, size, kOptionPos), 2) + ")";
        case Fault::CrcMismatch:
            return CrcText(bytes, size);
        case Fault::TooShort:
            return name + " of " + std::to_string(size) + " bytes, shorter than the " +
                   std::to_string(wanted.minTotal) + " that carry its fields";
    }
    return "unknown fault";
}

}  // namespace talvex::frame
