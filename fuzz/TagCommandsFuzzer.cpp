// The tag commands with fuzzed arguments, caller room and answer. Input layout: AnswerHarness.h.

#include "AnswerHarness.h"
#include "CommandCodes.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

constexpr int kUidSize = 8;
constexpr int kBlockSize = 4;

// The state one run hands to the three helpers below. `args` is a reference to a single shared
// reader, so every read moves it on for whoever reads next, and reordering reads changes what
// existing inputs mean.
struct Call {
    const CReader& reader;
    testing::FakePort& port;
    const CommandInput& input;
    ByteReader& args;
    uint16_t address;
};

void RunInventory(Call& c) {
    Room uids(c.args.U8());
    // A marker value rather than 0, so that a count written as zero on a failed call is still
    // noticed.
    constexpr uint8_t kUnset = 0xEE;
    uint8_t count = kUnset;
    const int32_t result = c.reader.Inventory(&c.port, c.address, &count, uids.data(), uids.size());
    CheckResult(result, c.input.answer, cmd::kInventory);
    if (result == 0) {
        Require(count == kUnset && uids.Untouched(), "Inventory outputs kept on failure");
        return;
    }
    // The product is computed as int, so a large count cannot wrap: a room of 20 bytes admits 2
    // UIDs (16 bytes), and a count of 3 (24) fails.
    Require(count * kUidSize <= uids.size(), "Inventory within the caller's room");
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < i; ++j) {
            Require(
                std::memcmp(uids.data() + kUidSize * i, uids.data() + kUidSize * j, kUidSize) != 0,
                "Inventory UIDs distinct");
        }
    }
}

void RunReadBlocks(Call& c, const uint8_t* uid) {
    const uint8_t first = c.args.U8();
    const uint8_t count = c.args.U8();
    // At most 299 bytes, while 255 blocks need 1020, so inputs also reach requests larger than the
    // caller's room.
    Room data(c.args.U16() % 300);
    const int32_t result =
        c.reader.ReadBlocks(&c.port, c.address, first, count, data.data(), data.size(), uid);
    CheckResult(result, c.input.answer, cmd::kReadBlocks);
    if (result == 0) Require(data.Untouched(), "ReadBlocks data kept on failure");
    if (result != 0) Require(kBlockSize * count <= data.size(), "ReadBlocks within room");
}

void RunWriteBlocks(Call& c, const uint8_t* uid) {
    const uint8_t first = c.args.U8();
    const uint8_t count = c.args.U8();
    // The call is given no size, so the room is exactly what `count` blocks take, down to nothing
    // for a count of 0.
    Room data(static_cast<size_t>(kBlockSize * count));
    const int32_t result = c.reader.WriteBlocks(&c.port, c.address, first, count, data.data(), uid);
    CheckResult(result, c.input.answer, cmd::kWriteBlocks);
    // A call that sent nothing has no first write to look at. Otherwise 2 blocks, for example,
    // must give 21 + 8 = 29 bytes.
    if (!c.port.Writes().empty()) {
        Require(c.port.Writes().front().bytes.size() == 21u + kBlockSize * count,
                "WriteBlocks request size");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CommandInput input = ReadCommandInput(data, size);
    ByteReader args(input.arguments.data(), input.arguments.size());
    const uint16_t address = args.U16();
    uint8_t uid[kUidSize];
    args.Fill(uid, sizeof uid);
    testing::FakePort port;
    ArmAnswer(port, input.answer);
    const CReader reader;
    Call call{reader, port, input, args, address};

    // The order must match the case numbers below: selector 13 gives 13 % 8 = 5, which is
    // kTagCmd26 here and TagCmd26 in the switch.
    static constexpr uint8_t kCodes[] = {cmd::kInventory, cmd::kReadBlocks, cmd::kWriteBlocks,
                                         cmd::kTagCmd24,  cmd::kTagCmd25,   cmd::kTagCmd26,
                                         cmd::kTagCmd27,  cmd::kTagCmd2C};
    const size_t which = input.selector % sizeof kCodes;
    const uint8_t code = kCodes[which];
    // Stays 0, the failure value, for the first three commands, whose helpers check the real
    // result themselves.
    int32_t result = 0;
    // Read for every command, even those that ignore it, so the helpers' own arguments always
    // start at byte 11, after address, UID and this byte.
    const uint8_t value = args.U8();
    switch (which) {
        case 0:
            RunInventory(call);
            break;
        case 1:
            RunReadBlocks(call, uid);
            break;
        case 2:
            RunWriteBlocks(call, uid);
            break;
        case 3:
            result = reader.TagCmd24(&port, address, value, uid);
            break;
        case 4:
            result = reader.TagCmd25(&port, address, uid);
            break;
        case 5:
            result = reader.TagCmd26(&port, address, value, uid);
            break;
        case 6:
            result = reader.TagCmd27(&port, address, uid);
            break;
        default:
            result = reader.TagCmd2C(&port, address, value, uid);
            break;
    }
    CheckResult(result, input.answer, code);
    CheckRequest(port, address, code);
    return 0;
}
