// Monitor and control commands: configure the reader and drive a test. Each one is the command
// transaction with its entry of the command table; any answer with marker and code is accepted,
// except where a command says otherwise.

#include <array>

#include "CommandTable.h"

using namespace talvex;
using namespace talvex::table;

namespace {

// Keeps bits 0 to 7 and drops the rest without an error: 256 becomes 0, 257 becomes 1 and -1
// becomes 255. Callers that need a range check must make it themselves.
uint8_t Low8(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// Positions the caller leaves out are sent to the table entry as 0, as are the last two, which no
// caller here can set.
RequestArgs ByteArgs(uint8_t a0, uint8_t a1 = 0, uint8_t a2 = 0) {
    RequestArgs args;
    args.bytes = {a0, a1, a2, 0, 0};
    return args;
}

// The result is the length of the first valid frame with marker and code, or 0. Its content is not
// looked at, so a nonzero result means the reader answered, not that it carried the command out.
int32_t RunAnyAnswer(const CReader& reader, PortHandle port, uint16_t address,
                     const CommandEntry& entry, const RequestArgs& args) {
    return RunEntry(reader, port, address, entry, args, AcceptAny);
}

}  // namespace

int32_t CReader::RunTest(PortHandle hPort, uint16_t address, int32_t start) const {
    // Only the lowest bit of start counts: 2 gives 0 and 3 gives 1.
    return RunAnyAnswer(*this, hPort, address, table::kRunTest,
                        ByteArgs(static_cast<uint8_t>(start & 1)));
}

int32_t CReader::SetAlarm(PortHandle hPort, uint16_t address, int32_t channelSelection,
                          int32_t b20Alarm, int32_t paAlarm) const {
    return RunAnyAnswer(*this, hPort, address, table::kSetAlarm,
                        ByteArgs(Low8(channelSelection), Low8(b20Alarm), Low8(paAlarm)));
}

int32_t CReader::GetAlarm(PortHandle hPort, uint16_t address, uint8_t* channelSelection,
                          int32_t* b20Alarm, int32_t* paAlarm) const {
    // Tested before anything is sent, so a null output costs no traffic.
    if (channelSelection == nullptr || b20Alarm == nullptr || paAlarm == nullptr) return 0;
    return RunEntry(*this, hPort, address, table::kGetAlarm, RequestArgs{},
                    [&](const uint8_t* answer, int32_t total) {
                        // The length is checked before the fields are read. A short frame is
                        // passed over so that a later one in the block can still answer, and the
                        // outputs keep their old values unless a frame is accepted.
                        if (!HoldsBytes(total, kAlarmChannelPos, kAlarmAnswerSize)) {
                            return Verdict::PassOver;
                        }
                        *channelSelection = answer[kAlarmChannelPos];
                        *b20Alarm = answer[kAlarmB20Pos];
                        *paAlarm = answer[kAlarmPaPos];
                        return Verdict::Accept;
                    });
}

int32_t CReader::SetModDepth(PortHandle hPort, uint16_t address, int32_t depth) const {
    return RunAnyAnswer(*this, hPort, address, table::kSetModDepth, ByteArgs(Low8(depth)));
}

int32_t CReader::SetTiming(PortHandle hPort, uint16_t address, uint8_t fwt, int32_t nrt) const {
    RequestArgs args = ByteArgs(fwt);
    // nrt travels whole in value, not cut to a byte as fwt's neighbours in other commands are.
    args.value = nrt;
    return RunAnyAnswer(*this, hPort, address, table::kSetTiming, args);
}

int32_t CReader::ControlAntenna(PortHandle hPort, uint16_t address, int32_t mode,
                                const uint8_t pattern[6]) const {
    // The 6 in the parameter is not enforced by the language, so the caller must supply
    // kAntennaPatternSize readable bytes.
    if (pattern == nullptr) return 0;
    RequestArgs args = ByteArgs(Low8(mode));
    args.data = pattern;
    args.dataLength = table::kAntennaPatternSize;
    return RunAnyAnswer(*this, hPort, address, table::kControlAntenna, args);
}

int32_t CReader::SelectAntenna(PortHandle hPort, uint16_t address, int32_t count,
                               int32_t index) const {
    // The limit is tested on the low byte, which also keeps the loop below within the 256 flags.
    const int antennas = Low8(count);
    if (antennas > table::kMaxAntennaCount) return 0;
    std::array<uint8_t, 256> flags{};
    // One byte per antenna, 1 at the chosen one: count 4 with index 2 gives 0, 0, 1, 0. An index
    // at or above the count leaves every flag 0.
    for (int k = 0; k < antennas; ++k) flags[k] = (k == Low8(index)) ? 1 : 0;
    RequestArgs args;
    args.data = flags.data();
    args.dataLength = antennas;
    return RunEntry(*this, hPort, address, table::kSelectAntenna, args,
                    [](const uint8_t* answer, int32_t total) {
                        // The status position depends on the frame's length. An answer with
                        // another status is passed over, so a refusal ends in 0 just as silence
                        // does.
                        const int statusPos = StatusPosition(table::kSelectAntenna, total);
                        return answer[statusPos] == frame::kStatusOk ? Verdict::Accept
                                                                     : Verdict::PassOver;
                    });
}

// Mode 3 gives 0x37, and so does 0x13, since higher bits fall away in the cast.
int32_t CReader::ConfigSystem(PortHandle hPort, uint16_t address, int32_t mode) const {
    // Low 4 bits of mode in the high nibble, 7 in the low one; shifted unsigned, so any mode is
    // defined behaviour.
    const uint8_t modeByte = static_cast<uint8_t>((static_cast<uint32_t>(mode) << 4) | 0x07u);
    return RunAnyAnswer(*this, hPort, address, table::kConfigSystem,
                        ByteArgs(kConfigTest, modeByte));
}

int32_t CReader::ControlRf(PortHandle hPort, uint16_t address, int32_t action) const {
    return RunAnyAnswer(*this, hPort, address, table::kControlRf, ByteArgs(Low8(action)));
}
