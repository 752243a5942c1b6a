// The card commands with fuzzed arguments, caller room and answer. Input layout:
// AnswerHarness.h.

#include "AnswerHarness.h"
#include "CommandCodes.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

constexpr int kCardIdSize = 4;
constexpr int kCardBlockSize = 16;
// The most blocks one request holds: 33 + 16 x 14 = 257 bytes, while 15 blocks would make 273,
// more than the 258 that a length byte can count.
constexpr int kMaxWriteBlocks = 14;

struct Key {
    uint8_t cardId[kCardIdSize];
    uint8_t keyType;
    uint8_t key[6];
};

// What the Run functions share. The references point at locals of LLVMFuzzerTestOneInput, so a
// Call must not outlive it. args is a cursor: each read moves it on for the reads that follow.
struct Call {
    const CReader& reader;
    testing::FakePort& port;
    const CommandInput& input;
    ByteReader& args;
    uint16_t address;
    Key k;
};

// Tries ListCards with room for 0 to 255 bytes, so the room is often no whole number of card ids.
int32_t RunListCards(Call& c) {
    Room ids(c.args.U8());
    constexpr uint8_t kUnset = 0xEE;
    uint8_t count = kUnset;
    const int32_t result = c.reader.ListCards(&c.port, c.address, &count, ids.data(), ids.size());
    // A failed call must leave both outputs alone, seen by the marker count and the room's fill
    // pattern.
    if (result == 0) Require(count == kUnset && ids.Untouched(), "ListCards kept on failure");
    // The product is an int and cannot wrap as a byte would. With 10 bytes of room, at most 2 ids
    // may be reported.
    if (result != 0) Require(count * kCardIdSize <= ids.size(), "ListCards within room");
    return result;
}

int32_t RunReadBlocks(Call& c) {
    const uint8_t first = c.args.U8();
    const uint8_t asked = c.args.U8();
    uint8_t count = asked;
    // 0 to 299 bytes, chosen independently of the count asked for, so rooms too small for the
    // answer are tried as well.
    Room data(c.args.U16() % 300);
    const int32_t result = c.reader.CardReadBlocks(&c.port, c.address, first, &count, data.data(),
                                                   data.size(), c.k.cardId, c.k.keyType, c.k.key);
    // count goes in as the blocks wanted and comes back as the blocks read; on failure it must
    // still be the number asked for.
    if (result == 0) Require(count == asked && data.Untouched(), "CardReadBlocks kept on failure");
    if (result != 0) Require(count * kCardBlockSize <= data.size(), "CardReadBlocks within room");
    return result;
}

int32_t RunWriteBlocks(Call& c) {
    const uint8_t first = c.args.U8();
    uint8_t count = c.args.U8();
    // Kept apart because the call gets count by pointer and may change it, while the checks below
    // need the number asked for.
    const uint8_t asked = count;
    // Exactly as large as the count calls for, so reading past the last block is caught. The
    // blocks hold the fill pattern, not fuzzed bytes.
    Room data(static_cast<size_t>(kCardBlockSize * count));
    const int32_t result = c.reader.CardWriteBlocks(&c.port, c.address, first, &count, data.data(),
                                                    c.k.cardId, c.k.keyType, c.k.key);
    if (asked > kMaxWriteBlocks) Require(c.port.Writes().empty(), "oversized write not sent");
    if (!c.port.Writes().empty()) {
        // 33 bytes besides the blocks: 3 blocks make 33 + 48 = 81.
        Require(c.port.Writes().front().bytes.size() == 33u + kCardBlockSize * asked,
                "CardWriteBlocks request size");
    }
    return result;
}

}  // namespace

// Reads address, card id, key type and key first, 13 of the 24 argument bytes, so they sit at the
// same offsets for each command; the command's own arguments come from the 11 left. The answer has
// to be armed before the command runs, since it is the write that triggers it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CommandInput input = ReadCommandInput(data, size);
    ByteReader args(input.arguments.data(), input.arguments.size());
    const uint16_t address = args.U16();
    Key k{};
    args.Fill(k.cardId, sizeof k.cardId);
    k.keyType = args.U8();
    args.Fill(k.key, sizeof k.key);
    testing::FakePort port;
    ArmAnswer(port, input.answer);
    const CReader reader;
    Call call{reader, port, input, args, address, k};

    // Must keep the order of the switch cases: one index picks both the command to run and the
    // code its request and answer are checked for. Selector 8 gives 8 % 6 = 2, the block write.
    static constexpr uint8_t kCodes[] = {cmd::kListCards,       cmd::kCardReadBlocks,
                                         cmd::kCardWriteBlocks, cmd::kCardReadValue,
                                         cmd::kCardWriteValue,  cmd::kCardValueCmd};
    const size_t which = input.selector % sizeof kCodes;
    const uint8_t code = kCodes[which];
    int32_t result = 0;
    switch (which) {
        case 0:
            result = RunListCards(call);
            break;
        case 1:
            result = RunReadBlocks(call);
            break;
        case 2:
            result = RunWriteBlocks(call);
            break;
        case 3: {
            const uint8_t block = args.U8();
            uint8_t valueByte = 0;
            int32_t value = 0;
            result = reader.CardReadValue(&port, address, block, &valueByte, &value, k.cardId,
                                          k.keyType, k.key);
            break;
        }
        case 4: {
            const uint8_t block = args.U8();
            const uint8_t valueByte = args.U8();
            result = reader.CardWriteValue(&port, address, block, valueByte, args.I32(), k.cardId,
                                           k.keyType, k.key);
            break;
        }
        default: {
            // Read in separate statements because C++ does not fix the order in which call
            // arguments are evaluated. A single read may stay inside the call, as I32 does; a
            // second there could make the same input mean different things.
            const uint8_t valueByte = args.U8();
            const uint8_t block = args.U8();
            const uint8_t extra = args.U8();
            result = reader.CardValueCmd(&port, address, valueByte, block, extra, args.I32(),
                                         k.cardId, k.keyType, k.key);
            break;
        }
    }
    CheckResult(result, input.answer, code);
    CheckRequest(port, address, code);
    return 0;
}
