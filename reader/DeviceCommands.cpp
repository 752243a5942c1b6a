// Device and extended commands: the two forms of 0xF5, two fixed system configurations, the long
// data-block request and the receive-only listener of command 0x55.

#include <array>
#include <cstring>

#include "CommandTable.h"

using namespace talvex;
using namespace talvex::table;

namespace {

constexpr uint8_t kAnswered = 0;
constexpr uint8_t kNotAnswered = 1;  // differs from every delivered F5 status (multiples of 16)
constexpr uint8_t kF5StatusMask = 0xF0;
constexpr int kF5StatusPos = frame::kDataPos;

constexpr int32_t kListenWindowMs = 400;
constexpr int kClearedSlotBytes = 10;  // a request to a reader clears this much of its slot
constexpr int kListenDataPos = frame::kDataPos;

// ConfigSystem's layout with a fixed first byte and the fixed mode byte.
int32_t FixedConfig(const CReader& reader, PortHandle port, uint16_t address, uint8_t first) {
    RequestArgs args;
    args.bytes[0] = first;
    args.bytes[1] = kConfigFixedMode;
    return RunEntry(reader, port, address, table::kConfigSystem, args, AcceptAny);
}

// The slot of reader address a, or null when the caller has none for it.
uint8_t* SlotOf(uint8_t (*slots)[frame::kBufferSize], int32_t slotCount, uint16_t a) {
    if (a == 0 || a > slotCount) return nullptr;
    return slots[a - 1];
}

}  // namespace

int32_t CReader::ProbeF5(PortHandle hPort, uint16_t address, uint8_t* noAnswer) const {
    if (noAnswer == nullptr) return 0;
    *noAnswer = kNotAnswered;
    return RunEntry(*this, hPort, address, table::kF5, RequestArgs{}, [&](const uint8_t*, int32_t) {
        *noAnswer = kAnswered;
        return Verdict::Accept;
    });
}

int32_t CReader::GetF5Status(PortHandle hPort, uint16_t address, uint8_t* status) const {
    if (status == nullptr) return 0;
    *status = kNotAnswered;
    return RunEntry(*this, hPort, address, table::kF5, RequestArgs{},
                    [&](const uint8_t* answer, int32_t total) {
                        // An answer without a data byte before its CRC is passed over.
                        if (!HoldsBytes(total, kF5StatusPos, 1)) return Verdict::PassOver;
                        *status = static_cast<uint8_t>(answer[kF5StatusPos] & kF5StatusMask);
                        return Verdict::Accept;
                    });
}

int32_t CReader::ConfigSystem12(PortHandle hPort, uint16_t address) const {
    return FixedConfig(*this, hPort, address, kConfig12);
}

int32_t CReader::ConfigSystem02(PortHandle hPort, uint16_t address) const {
    return FixedConfig(*this, hPort, address, kConfigTest);
}

int32_t CReader::SendDataBlock(PortHandle hPort, uint16_t address, uint8_t p1, uint8_t p2,
                               uint8_t p3, uint8_t p4, uint8_t p5,
                               const uint8_t data[kDataBlockSize]) const {
    RequestArgs args;
    args.bytes = {p1, p2, p3, p4, p5};
    args.data = data;
    args.dataLength = kDataBlockSize;
    return RunEntry(*this, hPort, address, table::kSendDataBlock, args, AcceptAny);
}

int32_t CReader::ListenCmd55(PortHandle hPort, uint8_t (*slots)[frame::kBufferSize],
                             int32_t slotCount) const {
    if (slots == nullptr) slotCount = 0;
    std::array<uint8_t, frame::kBufferSize> block{};
    const int32_t got =
        ReadWindow(hPort, block.data(), frame::kBufferSize, kPollIntervalMs, kListenWindowMs);
    if (got <= 0) return 0;
    int32_t result = 0;
    ForEachFrame(block.data(), got, [&](const uint8_t* f, int32_t total) {
        if (frame::AnswersCode(f, cmd::kListen55)) {
            const uint16_t source = GetSourceAddress(f);
            uint8_t* slot = SlotOf(slots, slotCount, source);
            const int32_t dataBytes = total - frame::kCrcSize - kListenDataPos;
            if (slot != nullptr && dataBytes >= 0) {  // a length byte below 9 carries nothing
                std::memcpy(slot, f + kListenDataPos, static_cast<size_t>(dataBytes));
                result = source;
            }
        } else if (f[frame::kCodePos] == cmd::kListen55) {
            uint8_t* slot = SlotOf(slots, slotCount, GetDestAddress(f));
            if (slot != nullptr) std::memset(slot, 0, kClearedSlotBytes);
        }
        return true;
    });
    return result;
}
