// Tag commands: inventory and block access for tags with an 8-byte UID. Each one is the command
// transaction with its entry of the command table; the first answer with marker and code decides.

#include <array>
#include <cstring>

#include "CommandTable.h"

using namespace talvex;
using namespace talvex::table;

namespace {

// Fills in the request arguments of each tag command and hands them to a shared transaction helper
// with the matching table entry. Inventory and ReadBlocks also pass a lambda that judges an answer
// and copies its payload to the caller's buffers; the other commands need only a status. The
// methods are const and keep nothing between calls, so the results are the return value and the
// output buffers.
constexpr int kBlockSize = table::kTagBlockSize;
constexpr int kMaxWriteBlocks = table::kMaxTagWriteBlocks;
constexpr int kMaxReadBlocks = table::kMaxTagReadBlocks;

constexpr int kEntrySize = table::kInventoryEntrySize;
constexpr int kEntriesPos = frame::kDataPos;
constexpr int kEntriesOverhead = table::kInventoryOverhead;
constexpr int kMaxEntries = table::kMaxInventoryUids;

// Derives the count from the answer's own length byte. The division drops a trailing partial
// entry, and a length below the overhead counts as no entries.
int EntryCount(const uint8_t* answer) {
    const int lengthByte = answer[frame::kLengthPos];
    return lengthByte < kEntriesOverhead ? 0 : (lengthByte - kEntriesOverhead) / kEntrySize;
}

// The distinct UIDs of the answer's entries, in answer order, each turned back to the caller's
// order and packed one after the other; their count.
int DistinctUids(const uint8_t* answer, std::array<uint8_t, kMaxEntries * kUidSize>& uids) {
    const int entries = EntryCount(answer);
    int distinct = 0;
    // The length byte may announce more entries than uids can hold, so kMaxEntries bounds the loop
    // and with it every slot written below.
    for (int i = 0; i < entries && i < kMaxEntries; ++i) {
        const uint8_t* entry = answer + kEntriesPos + kEntrySize * i;
        bool repeat = false;
        // Compares the UID bytes alone with those of every earlier entry. For entries A, B, A the
        // third matches at j = 0 and is skipped, which leaves two UIDs packed without a gap.
        for (int j = 0; j < i && !repeat; ++j) {
            repeat = std::memcmp(entry, answer + kEntriesPos + kEntrySize * j, kUidSize) == 0;
        }
        if (repeat) continue;
        uint8_t* slot = uids.data() + kUidSize * distinct;
        for (int k = 0; k < kUidSize; ++k) slot[k] = entry[kUidSize - 1 - k];
        ++distinct;
    }
    return distinct;
}

// Keeps the caller's pointer, not a copy, so uid must stay valid until the transaction ends.
// Commands without a value send 0 in that argument.
RequestArgs UidArgs(const uint8_t* uid, uint8_t value = 0) {
    RequestArgs args;
    args.uid = uid;
    args.bytes[kValueArg] = value;
    return args;
}

}  // namespace

int32_t CReader::Inventory(PortHandle hPort, uint16_t address, uint8_t* uidCount, uint8_t* uids,
                           int32_t uidsCapacity) const {
    if (uidCount == nullptr) return 0;
    const int32_t room = Room(uids, uidsCapacity);
    return RunEntry(*this, hPort, address, table::kInventory, RequestArgs{},
                    [&](const uint8_t* answer, int32_t) {
                        // Collected locally first, so that an answer too large for the caller
                        // changes neither uids nor *uidCount. Three distinct 8-byte UIDs need 24
                        // bytes; with room for 16 the verdict is Fail.
                        std::array<uint8_t, kMaxEntries * kUidSize> found{};
                        const int distinct = DistinctUids(answer, found);
                        const int32_t bytes = kUidSize * distinct;
                        if (bytes > room) return Verdict::Fail;
                        // With no tags found, uids may be null and is left alone; the answer is
                        // still accepted with a count of 0.
                        if (bytes > 0) std::memcpy(uids, found.data(), static_cast<size_t>(bytes));
                        *uidCount = static_cast<uint8_t>(distinct);
                        return Verdict::Accept;
                    });
}

int32_t CReader::ReadBlocks(PortHandle hPort, uint16_t address, uint8_t firstBlock,
                            uint8_t blockCount, uint8_t* data, int32_t dataCapacity,
                            const uint8_t uid[8]) const {
    const int32_t bytes = kBlockSize * blockCount;
    // Checked before anything is sent, so the copy in the lambda needs no bounds check of its own.
    // Reading zero blocks with null data passes.
    if (blockCount > kMaxReadBlocks || bytes > dataCapacity || (bytes > 0 && data == nullptr)) {
        return 0;
    }
    RequestArgs args = UidArgs(uid, firstBlock);
    args.bytes[kCountArg] = blockCount;
    return RunEntry(*this, hPort, address, table::kReadBlocks, args,
                    [&](const uint8_t* answer, int32_t total) {
                        // The status position depends on the answer's length and the block count,
                        // so it is worked out for each answer.
                        const int statusPos = StatusPosition(table::kReadBlocks, total, blockCount);
                        const Verdict verdict = StatusAt(answer, total, statusPos);
                        // Block data reaches the caller only under an accepted status; otherwise
                        // data stays as it was.
                        if (verdict == Verdict::Accept && bytes > 0) {
                            std::memcpy(data, answer + frame::kDataPos, static_cast<size_t>(bytes));
                        }
                        return verdict;
                    });
}

int32_t CReader::WriteBlocks(PortHandle hPort, uint16_t address, uint8_t firstBlock,
                             uint8_t blockCount, const uint8_t* data, const uint8_t uid[8]) const {
    // Too many blocks are refused here with 0, before a request is built.
    if (blockCount > kMaxWriteBlocks) return 0;
    RequestArgs args = UidArgs(uid, firstBlock);
    args.bytes[kCountArg] = blockCount;
    args.data = data;
    args.dataLength = kBlockSize * blockCount;
    return RunStatusEntry(*this, hPort, address, table::kWriteBlocks, args);
}

int32_t CReader::TagCmd24(PortHandle hPort, uint16_t address, uint8_t value,
                          const uint8_t uid[8]) const {
    return RunStatusEntry(*this, hPort, address, table::kTagCmd24, UidArgs(uid, value));
}

int32_t CReader::TagCmd25(PortHandle hPort, uint16_t address, const uint8_t uid[8]) const {
    return RunStatusEntry(*this, hPort, address, table::kTagCmd25, UidArgs(uid));
}

int32_t CReader::TagCmd26(PortHandle hPort, uint16_t address, uint8_t value,
                          const uint8_t uid[8]) const {
    return RunStatusEntry(*this, hPort, address, table::kTagCmd26, UidArgs(uid, value));
}

int32_t CReader::TagCmd27(PortHandle hPort, uint16_t address, const uint8_t uid[8]) const {
    return RunStatusEntry(*this, hPort, address, table::kTagCmd27, UidArgs(uid));
}

int32_t CReader::TagCmd2C(PortHandle hPort, uint16_t address, uint8_t value,
                          const uint8_t uid[8]) const {
    return RunStatusEntry(*this, hPort, address, table::kTagCmd2C, UidArgs(uid, value));
}
