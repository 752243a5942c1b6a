// Answer and report frames of the simulated reader.

#include "SimFrames.h"

#include "CommandCodes.h"
#include "FrameChecks.h"
#include "WireOrder.h"

namespace talvex::sim {

using namespace talvex::frame;

namespace {

constexpr uint8_t kUnexamined = 0x00;  // position 9 and the byte after the status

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
    f[kLengthPos] = static_cast<uint8_t>(f.size() + kCrcSize - kLengthOverhead);
    f.resize(f.size() + kCrcSize);
    SealCrc(f.data(), static_cast<int32_t>(f.size()));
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
    f.push_back(r.channel);
    f.push_back(r.b20Temp);
    AppendLe16(f, static_cast<uint16_t>(r.paTemp));
    AppendLe16(f, r.noise);
    AppendLe16(f, r.signal);
    AppendLe16(f, r.sl);
    AppendLe32(f, r.inventoryCount);
    AppendLe32(f, r.uidOkCount);
    AppendLe32(f, r.sofOkCount);
    AppendLe32(f, r.sofErrorCount);
    AppendLe32(f, r.collisionCount);
    Seal(f, badCrc);
    return f;
}

}  // namespace talvex::sim
