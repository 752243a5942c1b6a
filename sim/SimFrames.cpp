// Answer and report frames of the simulated reader.

#include "SimFrames.h"

#include "CommandCodes.h"
#include "FrameChecks.h"
#include "WireOrder.h"

namespace talvex::sim {

using namespace talvex::frame;

namespace {

constexpr uint8_t kUnexamined = 0x00;  // position 9 and the byte after the status

// Writes positions 0 to 9. The length byte goes in as 0 and holds its place until Seal knows the
// size, so a head needs Seal before it can be sent.
Bytes FrameHead(uint16_t source, uint8_t code) {
    Bytes f;
    f.reserve(kMaxFrameSize);  // one allocation for the whole frame
    f.insert(f.end(), {kStart0, kStart1, 0});
    AppendLe16(f, source);
    AppendLe16(f, kHostAddress);
    f.push_back(kResponseMarker);
    f.push_back(code);
    f.push_back(kUnexamined);
    return f;
}

void Seal(Bytes& f, bool badCrc) {
    // The CRC bytes are not there yet, so kCrcSize is added to the size by hand.
    f[kLengthPos] = static_cast<uint8_t>(f.size() + kCrcSize - kLengthOverhead);
    f.resize(f.size() + kCrcSize);
    SealCrc(f.data(), static_cast<int32_t>(f.size()));
    // Done after sealing, so the length and the fields stay right and just the CRC is wrong.
    if (badCrc) f[f.size() - kCrcSize] ^= 0xFF;
}

}  // namespace

Bytes BuildAnswer(uint16_t source, uint8_t code, const Bytes& data, uint8_t status) {
    Bytes f = FrameHead(source, code);
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(status);
    f.push_back(kUnexamined);
    Seal(f, false);
    return f;
}

Bytes BuildReport(uint16_t source, const ReportFields& r, bool badCrc) {
    Bytes f = FrameHead(source, cmd::kReport);
    // EncodeReport writes by position, so the buffer must already reach the end of the fields.
    f.resize(report::kFieldsEnd);
    report::EncodeReport(r, f.data());
    Seal(f, badCrc);
    return f;
}

}  // namespace talvex::sim
