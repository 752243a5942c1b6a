// Subcommands of the device and extended commands.
//
// send-data-block takes up to 680 data bytes and pads a shorter DATA with 0x00, so that a
// script need not spell out 1360 digits. listen-cmd55 hands the operation SLOTS slots (default
// 16, for reader addresses 1 to SLOTS), each filled with kSlotFill beforehand, and shows every
// slot that the traffic changed, up to its last changed byte (a slot whose tail happens to equal
// the fill shows shorter).

#include <algorithm>

#include "FrameLayout.h"
#include "Subcommand.h"

namespace talvex::cli {
namespace {

constexpr int32_t kDataBlockBytes = table::kDataBlockSize;
constexpr int64_t kDefaultSlots = 16;
constexpr int64_t kMaxSlots = 65535;
constexpr uint8_t kSlotFill = 0xA5;
constexpr size_t kSlotBytes = frame::kBufferSize;
using Slot = uint8_t[kSlotBytes];

std::string CheckDataBlock(const std::vector<Arg>& args) {
    if (args[5].bytes.size() <= kDataBlockBytes) return {};
    return "DATA: expected at most " + DescribeBytes(kDataBlockBytes) + " (padded with 00)";
}

int32_t ListenToSlots(const Invocation& c, Outputs& out) {
    const size_t slotCount = static_cast<size_t>(c.args[0].number);
    std::vector<uint8_t> storage(slotCount * kSlotBytes, kSlotFill);
    auto* slots = reinterpret_cast<Slot*>(storage.data());
    const int32_t result = c.reader.ListenCmd55(c.port, slots, static_cast<int32_t>(slotCount));
    std::vector<int64_t> addresses;
    std::vector<std::vector<uint8_t>> contents;
    for (size_t k = 0; k < slotCount; ++k) {
        const uint8_t* begin = slots[k];
        const uint8_t* end = begin + kSlotBytes;
        while (end > begin && end[-1] == kSlotFill) --end;
        if (end == begin) continue;
        addresses.push_back(static_cast<int64_t>(k) + 1);
        contents.emplace_back(begin, end);
    }
    out.BytesByAddress("slots", std::move(addresses), std::move(contents));
    return result;
}

template <int32_t (CReader::*Op)(PortHandle, uint16_t) const>
Subcommand NoArguments(const char* name) {
    return {
        name,    {},
        nullptr, [](const Invocation& c, Outputs&) { return (c.reader.*Op)(c.port, c.address); },
        false,   name};
}

// One byte out, shown also on failure (it then holds the operation's failure value).
template <int32_t (CReader::*Op)(PortHandle, uint16_t, uint8_t*) const, const char* Output>
Subcommand ByteOut(const char* name) {
    return {name,
            {},
            nullptr,
            [](const Invocation& c, Outputs& out) {
                uint8_t value = 0;
                const int32_t result = (c.reader.*Op)(c.port, c.address, &value);
                out.Number(Output, value);
                return result;
            },
            true,
            name};
}

constexpr char kNoAnswerOutput[] = "noAnswer";
constexpr char kStatusOutput[] = "status";

const std::vector<Subcommand>& Table() {
    static const std::string dataMeaning =
        "up to " + std::to_string(kDataBlockBytes) + " bytes, padded with 00";
    static const std::vector<Subcommand> table = {
        ByteOut<&CReader::ProbeF5, kNoAnswerOutput>("probe-f5"),
        ByteOut<&CReader::GetF5Status, kStatusOutput>("get-f5-status"),
        NoArguments<&CReader::ConfigSystem12>("config-system12"),
        NoArguments<&CReader::ConfigSystem02>("config-system02"),
        {"send-data-block",
         {Number("P1", ArgKind::U8), Number("P2", ArgKind::U8), Number("P3", ArgKind::U8),
          Number("P4", ArgKind::U8), Number("P5", ArgKind::U8),
          HexBytes("DATA", 0, dataMeaning.c_str())},
         CheckDataBlock,
         [](const Invocation& c, Outputs&) {
             uint8_t data[kDataBlockBytes] = {};
             std::copy(c.args[5].bytes.begin(), c.args[5].bytes.end(), data);
             return c.reader.SendDataBlock(c.port, c.address, c.U8(0), c.U8(1), c.U8(2), c.U8(3),
                                           c.U8(4), data);
         },
         false,
         "send-data-block 1 2 3 4 5 00FF"},
        {"listen-cmd55",
         {OptionalNumber("SLOTS", {1, kMaxSlots}, kDefaultSlots,
                         "slots for reader addresses 1 to SLOTS (default 16)")},
         nullptr,
         ListenToSlots,
         true,
         "listen-cmd55 4"},
    };
    return table;
}

}  // namespace

std::span<const Subcommand> DeviceSubcommands() {
    return Table();
}

}  // namespace talvex::cli
