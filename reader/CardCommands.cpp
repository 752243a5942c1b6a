// Card commands: cards with a 4-byte identifier, 16-byte blocks and 32-bit values. Each one is
// the command transaction with its entry of the command table; the first answer with marker and
// code decides.

#include <cstring>

#include "CommandTable.h"
#include "WireOrder.h"

using namespace talvex;
using namespace talvex::table;

namespace {

constexpr int kCountPos = table::kCardCountAnswerPos;  // card count or block count of an answer

// ListCards: records from position 11.
constexpr int kRecordsPos = table::kCardItemsAnswerPos;
// Of the 13 bytes only the four identifier bytes at offsets 3..6 reach the caller; the record's
// number and identifier length are skipped.
constexpr int kRecordSize = table::kListCardRecordSize;
constexpr int kRecordIdOffset = table::kListCardIdOffset;

// CardReadBlocks / CardWriteBlocks: 16-byte blocks, read from position 11.
constexpr int kBlocksPos = table::kCardItemsAnswerPos;
constexpr int kMaxWriteBlocks = table::kMaxCardWriteBlocks;

constexpr int kValuePos = table::kCardValueAnswerPos;
constexpr int kValueBytePos = table::kCardValueByteAnswerPos;

// Keeps the caller's pointers without copying, so both must stay valid until the command returns.
// A null cardId or key is caught later by HasArguments: the request then gets length 0 and
// RunEntry returns 0 without sending.
RequestArgs CardArgs(const uint8_t* cardId, uint8_t keyType, const uint8_t* key) {
    RequestArgs args;
    args.cardId = cardId;
    args.keyType = keyType;
    args.key = key;
    return args;
}

}  // namespace

// Fills cardIds with packed 4-byte identifiers and cardCount with their number. Both outputs stay
// untouched unless the whole answer passes the checks.
int32_t CReader::ListCards(PortHandle hPort, uint16_t address, uint8_t* cardCount, uint8_t* cardIds,
                           int32_t cardIdsCapacity) const {
    if (cardCount == nullptr) return 0;
    // A null buffer counts as room 0, so only an answer reporting no cards is accepted then.
    const int32_t room = Room(cardIds, cardIdsCapacity);
    return RunEntry(*this, hPort, address, table::kListCards, RequestArgs{},
                    [&](const uint8_t* answer, int32_t total) {
                        if (!HoldsBytes(total, kCountPos, 1)) return Verdict::Fail;
                        const int count = answer[kCountPos];
                        // The count comes off the wire, so it is held against both the answer's
                        // length and the caller's room before copying. Three cards need 11 + 39
                        // bytes plus the CRC, 52 in total, and 12 bytes of room.
                        if (!HoldsBytes(total, kRecordsPos, kRecordSize * count) ||
                            kCardIdSize * count > room) {
                            return Verdict::Fail;
                        }
                        for (int i = 0; i < count; ++i) {
                            // For i = 1 this copies from answer position 11 + 13 + 3 = 27 to
                            // cardIds + 4.
                            std::memcpy(cardIds + kCardIdSize * i,
                                        answer + kRecordsPos + kRecordSize * i + kRecordIdOffset,
                                        kCardIdSize);
                        }
                        *cardCount = static_cast<uint8_t>(count);
                        return Verdict::Accept;
                    });
}

// blockCount goes in as the number of blocks requested and comes back as the number the answer
// reports. No status byte is examined; the answer is judged by its length and the room in data.
int32_t CReader::CardReadBlocks(PortHandle hPort, uint16_t address, uint8_t firstBlock,
                                uint8_t* blockCount, uint8_t* data, int32_t dataCapacity,
                                const uint8_t cardId[4], uint8_t keyType,
                                const uint8_t key[6]) const {
    if (blockCount == nullptr) return 0;
    const int32_t room = Room(data, dataCapacity);
    RequestArgs args = CardArgs(cardId, keyType, key);
    // These indexes are argument numbers, not wire positions: the layout's Arg fields place the
    // block at 29 and the count at 30.
    args.bytes[kBlockArg] = firstBlock;
    args.bytes[kCountArg] = *blockCount;
    return RunEntry(*this, hPort, address, table::kCardReadBlocks, args,
                    [&](const uint8_t* answer, int32_t total) {
                        if (!HoldsBytes(total, kCountPos, 1)) return Verdict::Fail;
                        const int count = answer[kCountPos];
                        const int32_t bytes = kCardBlockSize * count;
                        // Three blocks are 48 bytes, so the answer must be at least 11 + 48 + 2 =
                        // 61 bytes long.
                        if (!HoldsBytes(total, kBlocksPos, bytes) || bytes > room) {
                            return Verdict::Fail;
                        }
                        // With a count of 0, data may be null, and memcpy must not be given a null
                        // pointer even for zero bytes.
                        if (bytes > 0) {
                            std::memcpy(data, answer + kBlocksPos, static_cast<size_t>(bytes));
                        }
                        *blockCount = static_cast<uint8_t>(count);
                        return Verdict::Accept;
                    });
}

int32_t CReader::CardWriteBlocks(PortHandle hPort, uint16_t address, uint8_t firstBlock,
                                 uint8_t* blockCount, const uint8_t* data, const uint8_t cardId[4],
                                 uint8_t keyType, const uint8_t key[6]) const {
    // Checked before the length is computed: 14 blocks make 224 data bytes and a length byte of
    // 254, while a 15th would not fit.
    if (blockCount == nullptr || *blockCount > kMaxWriteBlocks) return 0;
    RequestArgs args = CardArgs(cardId, keyType, key);
    args.bytes[kBlockArg] = firstBlock;
    args.bytes[kCountArg] = *blockCount;
    args.data = data;
    // A null data with a count above 0 is refused by HasArguments, so nothing is sent.
    args.dataLength = kCardBlockSize * *blockCount;
    const int statusPos = table::kCardWriteBlocks.statusPos;
    return RunEntry(*this, hPort, address, table::kCardWriteBlocks, args,
                    [&](const uint8_t* answer, int32_t total) {
                        // The count is stored before the status is judged, so blockCount may have
                        // changed even when the command fails. An answer too short for its status
                        // at 11 leaves it alone.
                        return DeliverThenStatus(answer, total, statusPos, [&](const uint8_t* a) {
                            *blockCount = a[kCountPos];
                        });
                    });
}

int32_t CReader::CardReadValue(PortHandle hPort, uint16_t address, uint8_t block,
                               uint8_t* valueByte, int32_t* value, const uint8_t cardId[4],
                               uint8_t keyType, const uint8_t key[6]) const {
    if (valueByte == nullptr || value == nullptr) return 0;
    RequestArgs args = CardArgs(cardId, keyType, key);
    args.bytes[kBlockArg] = block;
    const int statusPos = table::kCardReadValue.statusPos;
    return RunEntry(*this, hPort, address, table::kCardReadValue, args,
                    [&](const uint8_t* answer, int32_t total) {
                        // Requiring the status at 15 to lie before the CRC also guarantees that
                        // the value at 10..13 and its byte at 14 are there. Both outputs are
                        // overwritten even if that status reports failure.
                        return DeliverThenStatus(answer, total, statusPos, [&](const uint8_t* a) {
                            *value = ReadLe32(a + kValuePos);
                            *valueByte = a[kValueBytePos];
                        });
                    });
}

// Has no outputs to deliver; the status byte at position 10 alone decides. On the wire the value
// (30..33) precedes valueByte (34), the reverse of the parameter order here.
int32_t CReader::CardWriteValue(PortHandle hPort, uint16_t address, uint8_t block,
                                uint8_t valueByte, int32_t value, const uint8_t cardId[4],
                                uint8_t keyType, const uint8_t key[6]) const {
    RequestArgs args = CardArgs(cardId, keyType, key);
    args.bytes[kBlockArg] = block;
    args.bytes[kValueByteArg] = valueByte;
    args.value = value;
    return RunStatusEntry(*this, hPort, address, table::kCardWriteValue, args);
}

// Takes valueByte before block, unlike CardWriteValue. Both are uint8_t, so swapped arguments
// compile without complaint and would address the wrong block.
int32_t CReader::CardValueCmd(PortHandle hPort, uint16_t address, uint8_t valueByte, uint8_t block,
                              uint8_t extra, int32_t value, const uint8_t cardId[4],
                              uint8_t keyType, const uint8_t key[6]) const {
    RequestArgs args = CardArgs(cardId, keyType, key);
    args.bytes[kBlockArg] = block;
    args.bytes[kValueByteArg] = valueByte;
    args.bytes[kExtraArg] = extra;
    args.value = value;
    return RunStatusEntry(*this, hPort, address, table::kCardValueCmd, args);
}
