#pragma once
// The requests of every command, described once as data: code, option byte (fixed or from an
// argument), read-window total, the status position of the answer and the parameter layout from
// position 9.
// One builder turns a layout and the call's arguments into the request; one runner sends it
// through the command transaction; one reader takes a request apart by the same layout (the
// simulated reader's side).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "CommandCodes.h"
#include "CommandLimits.h"
#include "CommandTransaction.h"
#include "WireOrder.h"

namespace talvex::table {

/// One field of a parameter layout.
enum class FieldKind : uint8_t {
    End = 0,     // no more fields
    Constant,    // one fixed byte: the field's value
    Argument,    // the call's one-byte argument number `value`
    Uid,         // the 8-byte UID, caller's byte 7 first
    CardHeader,  // 00 00, identifier length 4, cardId, six 00, keyType, key (20 bytes)
    Value16,     // the low 16 bits of the value, low byte first
    Value32,     // the signed 32-bit value, low byte first
    Data,        // the caller's data block
};

struct Field {
    FieldKind kind = FieldKind::End;
    uint8_t value = 0;
};

constexpr Field Const(uint8_t byte) {
    return {FieldKind::Constant, byte};
}
constexpr Field Arg(uint8_t index) {
    return {FieldKind::Argument, index};
}
inline constexpr Field kUid{FieldKind::Uid, 0};
inline constexpr Field kCardHeader{FieldKind::CardHeader, 0};
inline constexpr Field kValue16{FieldKind::Value16, 0};
inline constexpr Field kValue32{FieldKind::Value32, 0};
inline constexpr Field kData{FieldKind::Data, 0};

inline constexpr int kMaxFields = 8;
inline constexpr int kMaxArguments = 5;
inline constexpr int kNoStatus = -1;
inline constexpr int kStatusAtTMinus4 = -2;  // at T - 4 of the answer, whatever its length

/// The option byte of every request but the antenna ones.
inline constexpr Field kNoOptionByte = Const(frame::kNoOption);

/// One command: what its request carries and where its answer holds the status byte.
struct CommandEntry {
    uint8_t code;
    Field option;  // a Constant, or an Argument
    int32_t readTotalMs;
    int statusPos;  // kNoStatus when the status byte is not examined, else see StatusPosition
    std::array<Field, kMaxFields> fields;
    int statusBytesPerBlock = 0;  // bytes per requested block that precede the status byte
};

/// Where the answer holds the status byte that entry's command examines, for an answer of total
/// bytes to a request of blockCount blocks; kNoStatus when the command examines none.
constexpr int StatusPosition(const CommandEntry& entry, int32_t total, int32_t blockCount = 0) {
    if (entry.statusPos == kStatusAtTMinus4) return total - frame::kStatusFromEnd;
    if (entry.statusPos == kNoStatus) return kNoStatus;
    return entry.statusPos + entry.statusBytesPerBlock * blockCount;
}

/// The arguments a layout draws on; unused members stay as they are.
struct RequestArgs {
    std::array<uint8_t, kMaxArguments> bytes{};  // one-byte arguments, by number
    const uint8_t* uid = nullptr;                // 8 bytes, as the caller holds them
    const uint8_t* cardId = nullptr;             // 4 bytes
    uint8_t keyType = 0;
    const uint8_t* key = nullptr;  // 6 bytes
    int32_t value = 0;
    const uint8_t* data = nullptr;
    int32_t dataLength = 0;
};

// Argument numbers the layouts below share; a command of one argument takes it as number 0.
inline constexpr uint8_t kBlockArg = 0;      // block commands: the (first) block
inline constexpr uint8_t kCountArg = 1;      // block commands: the block count
inline constexpr uint8_t kValueArg = 0;      // tag commands 24, 26, 2C: the value byte
inline constexpr uint8_t kValueByteArg = 1;  // card value commands
inline constexpr uint8_t kExtraArg = 2;      // CardValueCmd
inline constexpr uint8_t kChannelArg = 0;    // SetAlarm
inline constexpr uint8_t kB20AlarmArg = 1;
inline constexpr uint8_t kPaAlarmArg = 2;

// ---- Monitor and control commands: no status examined but SelectAntenna's, at T - 4 ----
// Arguments are the call's values cut to their low 8 bits.
inline constexpr CommandEntry kRunTest{
    cmd::kRunTest, kNoOptionByte, kShortWindowMs, kNoStatus, {Arg(0)}};  // 1 start, 0 stop
inline constexpr CommandEntry kSetAlarm{cmd::kSetAlarm,
                                        kNoOptionByte,
                                        kShortWindowMs,
                                        kNoStatus,
                                        {Arg(kChannelArg), Arg(kB20AlarmArg), Arg(kPaAlarmArg)}};
inline constexpr CommandEntry kGetAlarm{
    cmd::kGetAlarm, kNoOptionByte, kShortWindowMs, kNoStatus, {}};
inline constexpr CommandEntry kSetModDepth{
    cmd::kSetModDepth, kNoOptionByte, kShortWindowMs, kNoStatus, {Arg(0)}};
// Argument 0: Fwt; the value: Nrt, 16 bits.
inline constexpr CommandEntry kSetTiming{
    cmd::kSetTiming, kNoOptionByte, kShortWindowMs, kNoStatus, {Arg(0), kValue16}};
// Argument 0: the mode, sent as the option byte; the data: the 6-byte pattern.
inline constexpr CommandEntry kControlAntenna{
    cmd::kAntenna, Arg(0), kShortWindowMs, kNoStatus, {kData}};
// The data: one byte per antenna, 1 for the selected one.
inline constexpr CommandEntry kSelectAntenna{
    cmd::kAntenna, Const(cmd::kSelectAntennaMode), kShortWindowMs, kStatusAtTMinus4, {kData}};
// The one ConfigSystem layout. Argument 0: the first byte (kConfigTest, or kConfig12 for
// ConfigSystem12), argument 1: the mode byte (kConfigFixedMode for ConfigSystem12 and 02).
inline constexpr CommandEntry kConfigSystem{
    cmd::kConfigSystem,
    kNoOptionByte,
    kShortWindowMs,
    kNoStatus,
    {Arg(0), Const(0x01), Const(0x00), Arg(1), Const(0x01), Const(0x01)}};
inline constexpr uint8_t kConfigTest = 0x02;  // ConfigSystem and ConfigSystem02
inline constexpr uint8_t kConfig12 = 0x12;
inline constexpr uint8_t kConfigFixedMode = 0x37;
// Argument 0: the action (0 off, 1 on, 2 reset).
inline constexpr CommandEntry kControlRf{
    cmd::kControlRf, kNoOptionByte, kShortWindowMs, kNoStatus, {Arg(0), Const(0x00)}};

// ---- Tag commands: UID-addressed, 4-byte blocks; status after the data ----
inline constexpr int kTagStatusPos = frame::kDataPos;

inline constexpr CommandEntry kInventory{
    cmd::kInventory, kNoOptionByte, kShortWindowMs, kNoStatus, {Const(0x00)}};

// The status follows the blocks read.
inline constexpr CommandEntry kReadBlocks{cmd::kReadBlocks,
                                          kNoOptionByte,
                                          kLongWindowMs,
                                          kTagStatusPos,
                                          {kUid, Arg(kBlockArg), Arg(kCountArg)},
                                          kTagBlockSize};
inline constexpr CommandEntry kWriteBlocks{cmd::kWriteBlocks,
                                           kNoOptionByte,
                                           kLongWindowMs,
                                           kTagStatusPos,
                                           {kUid, Arg(kBlockArg), Arg(kCountArg), kData}};
inline constexpr CommandEntry kTagCmd24{
    cmd::kTagCmd24, kNoOptionByte, kShortWindowMs, kTagStatusPos, {kUid, Arg(kValueArg)}};
inline constexpr CommandEntry kTagCmd25{
    cmd::kTagCmd25, kNoOptionByte, kShortWindowMs, kTagStatusPos, {kUid}};
inline constexpr CommandEntry kTagCmd26{
    cmd::kTagCmd26, kNoOptionByte, kShortWindowMs, kTagStatusPos, {kUid, Arg(kValueArg)}};
inline constexpr CommandEntry kTagCmd27{
    cmd::kTagCmd27, kNoOptionByte, kShortWindowMs, kTagStatusPos, {kUid}};
inline constexpr CommandEntry kTagCmd2C{
    cmd::kTagCmd2C, kNoOptionByte, kShortWindowMs, kTagStatusPos, {kUid, Arg(kValueArg)}};

// ---- Device and extended commands: no status examined ----
inline constexpr CommandEntry kF5{
    cmd::kF5, kNoOptionByte, kShortWindowMs, kNoStatus, {Const(0x00)}};
// Arguments 0..4: the five parameter bytes, then the 680-byte block.
inline constexpr CommandEntry kSendDataBlock{cmd::kDataBlock,
                                             kNoOptionByte,
                                             kDataBlockWindowMs,
                                             kNoStatus,
                                             {Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), kData}};

// ---- Card commands: the card header, then the command's own bytes from position 29 ----
inline constexpr CommandEntry kListCards{
    cmd::kListCards, kNoOptionByte, kShortWindowMs, kNoStatus, {Const(0x00)}};
inline constexpr CommandEntry kCardReadBlocks{cmd::kCardReadBlocks,
                                              kNoOptionByte,
                                              kShortWindowMs,
                                              kNoStatus,
                                              {kCardHeader, Arg(kBlockArg), Arg(kCountArg)}};
// The answer's block count stands at 10, its status at 11.
inline constexpr CommandEntry kCardWriteBlocks{
    cmd::kCardWriteBlocks,
    kNoOptionByte,
    kShortWindowMs,
    kCardCountAnswerPos + 1,
    {kCardHeader, Arg(kBlockArg), Arg(kCountArg), kData}};
// The answer's value stands at 10..13, its value byte at 14, status 15.
inline constexpr CommandEntry kCardReadValue{cmd::kCardReadValue,
                                             kNoOptionByte,
                                             kShortWindowMs,
                                             kCardValueByteAnswerPos + 1,
                                             {kCardHeader, Arg(kBlockArg)}};
inline constexpr CommandEntry kCardWriteValue{
    cmd::kCardWriteValue,
    kNoOptionByte,
    kShortWindowMs,
    frame::kDataPos,
    {kCardHeader, Arg(kBlockArg), kValue32, Arg(kValueByteArg)}};
// The arguments in wire order, not the call's order.
inline constexpr CommandEntry kCardValueCmd{
    cmd::kCardValueCmd,
    kNoOptionByte,
    kShortWindowMs,
    frame::kDataPos,
    {kCardHeader, Arg(kBlockArg), kValue32, Arg(kValueByteArg), Arg(kExtraArg)}};

/// Every command's entry; RunTest's stands for code 0x05, the two antenna layouts share 0xF2.
inline constexpr const CommandEntry* kEntries[] = {
    &kRunTest,         &kSetAlarm,      &kGetAlarm,
    &kSetModDepth,     &kSetTiming,     &kControlAntenna,
    &kSelectAntenna,   &kConfigSystem,  &kControlRf,
    &kInventory,       &kReadBlocks,    &kWriteBlocks,
    &kTagCmd24,        &kTagCmd25,      &kTagCmd26,
    &kTagCmd27,        &kTagCmd2C,      &kF5,
    &kSendDataBlock,   &kListCards,     &kCardReadBlocks,
    &kCardWriteBlocks, &kCardReadValue, &kCardWriteValue,
    &kCardValueCmd,
};

/// The entry a request of code with that option byte was built by; null for a code without one
/// (command 0x55 is only received).
constexpr const CommandEntry* EntryFor(uint8_t code, uint8_t option) {
    if (code == cmd::kAntenna) {
        return option == cmd::kSelectAntennaMode ? &kSelectAntenna : &kControlAntenna;
    }
    for (const CommandEntry* entry : kEntries) {
        if (entry->code == code) return entry;
    }
    return nullptr;
}

/// Bytes a field adds to the parameters.
inline int32_t FieldSize(const Field& field, const RequestArgs& args) {
    switch (field.kind) {
        case FieldKind::Constant:
        case FieldKind::Argument:
            return 1;
        case FieldKind::Uid:
            return kUidSize;
        case FieldKind::CardHeader:
            return kCardHeaderSize;
        case FieldKind::Value16:
            return 2;
        case FieldKind::Value32:
            return 4;
        case FieldKind::Data:
            return args.dataLength;
        case FieldKind::End:
            break;
    }
    return 0;
}

/// Writes one field at out; the caller has checked the room.
inline void WriteField(const Field& field, const RequestArgs& args, uint8_t* out) {
    switch (field.kind) {
        case FieldKind::Constant:
            out[0] = field.value;
            return;
        case FieldKind::Argument:
            out[0] = args.bytes[field.value];
            return;
        case FieldKind::Uid:
            for (int k = 0; k < kUidSize; ++k) out[k] = args.uid[kUidSize - 1 - k];
            return;
        case FieldKind::CardHeader:
            std::memset(out, 0, kCardHeaderSize);
            out[kCardIdLengthOffset] = kCardIdLength;
            std::memcpy(out + kCardIdOffset, args.cardId, kCardIdSize);
            out[kKeyTypeOffset] = args.keyType;
            std::memcpy(out + kKeyOffset, args.key, kKeySize);
            return;
        case FieldKind::Value16:
            WriteLe16(out, static_cast<uint16_t>(args.value & 0xFFFF));
            return;
        case FieldKind::Value32:
            WriteLe32(out, static_cast<uint32_t>(args.value));
            return;
        case FieldKind::Data:
            if (args.dataLength > 0) {
                std::memcpy(out, args.data, static_cast<size_t>(args.dataLength));
            }
            return;
        case FieldKind::End:
            return;
    }
}

/// True when every pointer the layout draws on is there and argument numbers are in range.
inline bool HasArguments(const CommandEntry& entry, const RequestArgs& args) {
    if (entry.option.kind == FieldKind::Argument && entry.option.value >= kMaxArguments) {
        return false;
    }
    for (const Field& field : entry.fields) {
        switch (field.kind) {
            case FieldKind::Argument:
                if (field.value >= kMaxArguments) return false;
                break;
            case FieldKind::Uid:
                if (args.uid == nullptr) return false;
                break;
            case FieldKind::CardHeader:
                if (args.cardId == nullptr || args.key == nullptr) return false;
                break;
            case FieldKind::Data:
                if (args.dataLength < 0 || (args.dataLength > 0 && args.data == nullptr)) {
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

/// Lays the parameters out into out (capacity bytes); their count, or -1 when they do not fit
/// or an argument is missing.
inline int32_t BuildParams(const CommandEntry& entry, const RequestArgs& args, uint8_t* out,
                           int32_t capacity) {
    if (!HasArguments(entry, args)) return -1;
    int32_t n = 0;
    for (const Field& field : entry.fields) {
        if (field.kind == FieldKind::End) break;
        const int32_t size = FieldSize(field, args);
        if (size > capacity - n) return -1;
        WriteField(field, args, out + n);
        n += size;
    }
    return n;
}

/// What a request carries, read back by the layout that built it. The pointers point into the
/// request; the UID is left in wire order.
struct ParsedRequest {
    std::array<uint8_t, kMaxArguments> bytes{};  // one-byte arguments (and option), by number
    const uint8_t* wireUid = nullptr;            // 8 bytes, in wire order
    const uint8_t* cardId = nullptr;             // 4 bytes
    uint8_t keyType = 0;
    const uint8_t* key = nullptr;   // 6 bytes
    int32_t value = 0;              // a Value16 or Value32 field
    const uint8_t* data = nullptr;  // a Data field: the rest of the parameters
    int32_t dataLength = 0;
};

/// Reads one field (other than Data) of known size from in.
inline void ReadField(const Field& field, const uint8_t* in, ParsedRequest* out) {
    switch (field.kind) {
        case FieldKind::Argument:
            out->bytes[field.value] = in[0];
            return;
        case FieldKind::Uid:
            out->wireUid = in;
            return;
        case FieldKind::CardHeader:
            out->cardId = in + kCardIdOffset;
            out->keyType = in[kKeyTypeOffset];
            out->key = in + kKeyOffset;
            return;
        case FieldKind::Value16:
            out->value = ReadLe16(in);
            return;
        case FieldKind::Value32:
            out->value = ReadLe32(in);
            return;
        default:  // Constant bytes are not read; Data and End have no fixed size
            return;
    }
}

/// Takes the total-byte request apart by entry's layout: the option byte if it is an argument,
/// each field in turn, a Data field (always the last) as the rest of the parameters. False when
/// the parameters end before a field that is read; a constant byte is not read, so one missing
/// at the end does not count.
inline bool ReadRequest(const CommandEntry& entry, const uint8_t* request, int32_t total,
                        ParsedRequest* out) {
    const int32_t count = total - frame::kParamPos - frame::kCrcSize;
    const uint8_t* params = request + frame::kParamPos;
    if (entry.option.kind == FieldKind::Argument && entry.option.value < kMaxArguments) {
        out->bytes[entry.option.value] = request[frame::kOptionPos];
    }
    int32_t at = 0;
    for (const Field& field : entry.fields) {
        if (field.kind == FieldKind::End) break;
        if (field.kind == FieldKind::Data) {
            out->data = params + std::min(at, std::max(count, 0));
            out->dataLength = std::max(count - at, 0);
            break;
        }
        if (field.kind == FieldKind::Argument && field.value >= kMaxArguments) return false;
        const int32_t size = FieldSize(field, RequestArgs{});
        if (field.kind != FieldKind::Constant) {
            if (size > count - at) return false;
            ReadField(field, params + at, out);
        }
        at += size;
    }
    return true;
}

/// Builds the request of entry into request (kBufferSize bytes); its length, or 0. A request too
/// long for its 8-bit length byte carries 0x00 there, covered by the CRC like any length byte.
inline int32_t BuildCommandRequest(uint8_t* request, uint16_t address, const CommandEntry& entry,
                                   const RequestArgs& args) {
    std::array<uint8_t, frame::kBufferSize> params{};
    const int32_t paramCount = BuildParams(entry, args, params.data(), frame::kBufferSize);
    if (paramCount < 0) return 0;
    const uint8_t option = entry.option.kind == FieldKind::Argument ? args.bytes[entry.option.value]
                                                                    : entry.option.value;
    const int32_t length =
        CReader::BuildRequest(request, address, entry.code, option, params.data(), paramCount);
    if (length - frame::kLengthOverhead > 0xFF) {
        request[frame::kLengthPos] = 0x00;
        frame::SealCrc(request, length);
    }
    return length;
}

/// Sends the request of entry and runs the transaction with its read-window total; judge decides
/// on each frame that carries the marker and the code.
template <typename Judge>
int32_t RunEntry(const CReader& reader, PortHandle port, uint16_t address,
                 const CommandEntry& entry, const RequestArgs& args, Judge&& judge) {
    std::array<uint8_t, frame::kBufferSize> request{};
    const int32_t length = BuildCommandRequest(request.data(), address, entry, args);
    if (length <= 0) return 0;
    return RunTransaction(reader, port, request.data(), length, entry.code, entry.readTotalMs,
                          static_cast<Judge&&>(judge));
}

/// True when an answer of total bytes holds a status byte at pos: anywhere from the data on up
/// to the last byte before the CRC (T - 3), so nothing of the CRC is taken for it. The position
/// comes from what the request asked for, so in a short answer the status may be its last byte.
inline bool HoldsStatusAt(int32_t total, int pos) {
    return pos >= frame::kDataPos && pos < total - frame::kCrcSize;
}

/// True when the count bytes from pos lie inside the answer, before its CRC.
inline bool HoldsBytes(int32_t total, int32_t pos, int32_t count) {
    return count >= 0 && pos + count <= total - frame::kCrcSize;
}

/// The judge of commands whose answer is decided by its status byte alone: Accept on 0x00,
/// otherwise Fail (the first answer decides), also when the answer is too short to hold it.
inline Verdict StatusAt(const uint8_t* answer, int32_t total, int pos) {
    if (!HoldsStatusAt(total, pos)) return Verdict::Fail;
    return answer[pos] == frame::kStatusOk ? Verdict::Accept : Verdict::Fail;
}

/// For answers whose data count even when the status fails: an answer that holds its status
/// byte first delivers (deliver(answer)), then its status decides; a shorter one delivers nothing.
template <typename Deliver>
Verdict DeliverThenStatus(const uint8_t* answer, int32_t total, int pos, Deliver&& deliver) {
    if (!HoldsStatusAt(total, pos)) return Verdict::Fail;
    deliver(answer);
    return StatusAt(answer, total, pos);
}

/// Runs entry with the status byte at entry.statusPos as the only check of its answer.
inline int32_t RunStatusEntry(const CReader& reader, PortHandle port, uint16_t address,
                              const CommandEntry& entry, const RequestArgs& args) {
    return RunEntry(reader, port, address, entry, args, [&](const uint8_t* answer, int32_t total) {
        return StatusAt(answer, total, entry.statusPos);
    });
}

/// The room an output buffer offers: its capacity, 0 without a buffer or with a negative one.
inline int32_t Room(const uint8_t* buffer, int32_t capacity) {
    return (buffer == nullptr || capacity < 0) ? 0 : capacity;
}

}  // namespace talvex::table
