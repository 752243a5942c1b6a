// Answer and report frames of the simulated reader.

#include "SimFrames.h"

#include "CommandCodes.h"
#include "FrameLayout.h"
#include "Reader.h"

namespace talvex::sim {

using namespace talvex::frame;

namespace {

constexpr uint8_t kUnexamined = 0x00;  // position 9 and the byte after the status

Bytes FrameHead(uint16_t source, uint8_t code) {
    Bytes f = {kStart0, kStart1, 0};
    Put16(f, source);
    Put16(f, kHostAddress);
    f.push_back(kResponseMarker);
    f.push_back(code);
    f.push_back(kUnexamined);
    return f;
}

void Seal(Bytes& f, bool badCrc) {
    f[kLengthPos] = static_cast<uint8_t>(f.size() + kCrcSize - kLengthOverhead);
    uint16_t crc = CReader::frameCrc16(f.data() + kCrcCoverageStart,
                                       static_cast<int32_t>(f.size()) - kCrcCoverageStart);
    if (badCrc) crc ^= 0x00FF;
    Put16(f, crc);
}

}  // namespace

void Put16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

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
    f.push_back(r.channel);
    f.push_back(r.b20Temp);
    Put16(f, static_cast<uint16_t>(r.paTemp));
    Put16(f, r.noise);
    Put16(f, r.signal);
    Put16(f, r.sl);
    Put32(f, r.inventoryCount);
    Put32(f, r.uidOkCount);
    Put32(f, r.sofOkCount);
    Put32(f, r.sofErrorCount);
    Put32(f, r.collisionCount);
    Seal(f, badCrc);
    return f;
}

}  // namespace talvex::sim
