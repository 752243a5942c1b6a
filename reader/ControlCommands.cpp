// Monitor and control commands: configure the reader and drive a test. Each one is the
// command transaction with its code, option byte and parameters.

#include <array>

#include "CommandCodes.h"
#include "CommandTransaction.h"

using namespace talvex;

namespace {

constexpr uint8_t kNoOption = 0x00;
constexpr int kStatusOk = 0x00;

uint8_t Low8(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// Commands whose answer needs only the marker and the code.
int32_t SimpleCommand(const CReader& reader, PortHandle port, uint16_t address, uint8_t code,
                      uint8_t option, const uint8_t* params, int32_t paramCount) {
    return RunCommand(reader, port, address, code, option, params, paramCount, kShortWindowMs,
                      AcceptAny);
}

}  // namespace

int32_t CReader::RunTest(PortHandle hPort, uint16_t address, int32_t start) const {
    const uint8_t params[] = {static_cast<uint8_t>(start & 1)};
    return SimpleCommand(*this, hPort, address, cmd::kRunTest, kNoOption, params, 1);
}

int32_t CReader::SetAlarm(PortHandle hPort, uint16_t address, int32_t channelSelection,
                          int32_t b20Alarm, int32_t paAlarm) const {
    const uint8_t params[] = {Low8(channelSelection), Low8(b20Alarm), Low8(paAlarm)};
    return SimpleCommand(*this, hPort, address, cmd::kSetAlarm, kNoOption, params, 3);
}

int32_t CReader::GetAlarm(PortHandle hPort, uint16_t address, uint8_t* channelSelection,
                          int32_t* b20Alarm, int32_t* paAlarm) const {
    if (channelSelection == nullptr || b20Alarm == nullptr || paAlarm == nullptr) return 0;
    constexpr int kChannelPos = frame::kDataPos;
    constexpr int kB20Pos = frame::kDataPos + 1;
    constexpr int kPaPos = frame::kDataPos + 2;
    return RunCommand(*this, hPort, address, cmd::kGetAlarm, kNoOption, nullptr, 0, kShortWindowMs,
                      [&](const uint8_t* answer, int32_t total) {
                          if (kPaPos >= total - frame::kCrcSize) return Verdict::PassOver;
                          *channelSelection = answer[kChannelPos];
                          *b20Alarm = answer[kB20Pos];
                          *paAlarm = answer[kPaPos];
                          return Verdict::Accept;
                      });
}

int32_t CReader::SetModDepth(PortHandle hPort, uint16_t address, int32_t depth) const {
    const uint8_t params[] = {Low8(depth)};
    return SimpleCommand(*this, hPort, address, cmd::kSetModDepth, kNoOption, params, 1);
}

int32_t CReader::SetTiming(PortHandle hPort, uint16_t address, uint8_t fwt, int32_t nrt) const {
    const uint8_t params[] = {fwt, Low8(nrt), Low8(nrt >> 8)};
    return SimpleCommand(*this, hPort, address, cmd::kSetTiming, kNoOption, params, 3);
}

int32_t CReader::ControlAntenna(PortHandle hPort, uint16_t address, int32_t mode,
                                const uint8_t pattern[6]) const {
    if (pattern == nullptr) return 0;
    return SimpleCommand(*this, hPort, address, cmd::kAntenna, Low8(mode), pattern, 6);
}

int32_t CReader::SelectAntenna(PortHandle hPort, uint16_t address, int32_t count,
                               int32_t index) const {
    constexpr int kMaxAntennas = 0xFF - 8;  // the length byte, 8 + count, must fit in 8 bits
    const int antennas = Low8(count);
    if (antennas > kMaxAntennas) return 0;
    std::array<uint8_t, 256> params{};
    for (int k = 0; k < antennas; ++k) params[k] = (k == Low8(index)) ? 1 : 0;
    return RunCommand(*this, hPort, address, cmd::kAntenna, cmd::kSelectAntennaMode, params.data(),
                      antennas, kShortWindowMs, [](const uint8_t* answer, int32_t total) {
                          return answer[total - frame::kStatusFromEnd] == kStatusOk
                                     ? Verdict::Accept
                                     : Verdict::PassOver;
                      });
}

int32_t CReader::ConfigSystem(PortHandle hPort, uint16_t address, int32_t mode) const {
    // Low 4 bits of mode in the high nibble, 7 in the low one; shifted unsigned, so any mode is
    // defined behaviour.
    const uint8_t modeByte = static_cast<uint8_t>((static_cast<uint32_t>(mode) << 4) | 0x07u);
    const uint8_t params[] = {0x02, 0x01, 0x00, modeByte, 0x01, 0x01};
    return SimpleCommand(*this, hPort, address, cmd::kConfigSystem, kNoOption, params, 6);
}

int32_t CReader::ControlRf(PortHandle hPort, uint16_t address, int32_t action) const {
    const uint8_t params[] = {Low8(action), 0x00};
    return SimpleCommand(*this, hPort, address, cmd::kControlRf, kNoOption, params, 2);
}
