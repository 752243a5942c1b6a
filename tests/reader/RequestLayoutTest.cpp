// A request taken apart by the layout that built it gives back the arguments it was built from,
// for every command; the entry is found by code and option byte; a request that ends before a
// field that is read is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "CommandTable.h"
#include "TestFrames.h"

using namespace talvex::table;
using talvex::testing::kCardId;
using talvex::testing::kKey;
using talvex::testing::kKeyType;

namespace {

const std::vector<uint8_t> kData = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};

RequestArgs Arguments() {
    RequestArgs args;
    args.bytes = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
    args.uid = talvex::testing::kUid;
    args.cardId = kCardId;
    args.keyType = kKeyType;
    args.key = kKey;
    args.value = -123456789;
    args.data = kData.data();
    args.dataLength = static_cast<int32_t>(kData.size());
    return args;
}

struct Built {
    std::array<uint8_t, talvex::frame::kBufferSize> bytes{};
    int32_t length = 0;
};

Built Build(const CommandEntry& entry) {
    Built request;
    request.length = BuildCommandRequest(request.bytes.data(), 1, entry, Arguments());
    return request;
}

// Each field the layout holds, compared with what it was built from.
void ExpectFieldsReadBack(const CommandEntry& entry, const ParsedRequest& parsed) {
    const RequestArgs args = Arguments();
    for (const Field& field : entry.fields) {
        switch (field.kind) {
            case FieldKind::Argument:
                EXPECT_EQ(parsed.bytes[field.value], args.bytes[field.value]);
                break;
            case FieldKind::Uid:
                ASSERT_NE(parsed.wireUid, nullptr);
                EXPECT_TRUE(std::equal(parsed.wireUid, parsed.wireUid + kUidSize,
                                       std::reverse_iterator(args.uid + kUidSize)));
                break;
            case FieldKind::CardHeader:
                ASSERT_NE(parsed.cardId, nullptr);
                EXPECT_TRUE(std::equal(parsed.cardId, parsed.cardId + kCardIdSize, args.cardId));
                EXPECT_EQ(parsed.keyType, args.keyType);
                EXPECT_TRUE(std::equal(parsed.key, parsed.key + kKeySize, args.key));
                break;
            case FieldKind::Value16:
                EXPECT_EQ(parsed.value, args.value & 0xFFFF);
                break;
            case FieldKind::Value32:
                EXPECT_EQ(parsed.value, args.value);
                break;
            case FieldKind::Data:
                ASSERT_EQ(parsed.dataLength, args.dataLength);
                EXPECT_TRUE(std::equal(parsed.data, parsed.data + parsed.dataLength, args.data));
                break;
            default:
                break;
        }
    }
}

TEST(RequestLayout, EveryRequestReadsBackAsItWasBuiltAndNamesItsEntry) {
    for (const CommandEntry* entry : kEntries) {
        SCOPED_TRACE(testing::Message() << "code " << int(entry->code));
        const Built request = Build(*entry);
        ASSERT_GT(request.length, 0);
        const uint8_t option = request.bytes[talvex::frame::kOptionPos];
        EXPECT_EQ(EntryFor(entry->code, option), entry);
        ParsedRequest parsed;
        ASSERT_TRUE(ReadRequest(*entry, request.bytes.data(), request.length, &parsed));
        if (entry->option.kind == FieldKind::Argument) {
            EXPECT_EQ(parsed.bytes[entry->option.value], option);
        }
        ExpectFieldsReadBack(*entry, parsed);
    }
}

// The request's parameters cut to n bytes, its CRC after them as the length counts it.
int32_t CutTo(int32_t n) {
    return talvex::frame::kParamPos + n + talvex::frame::kCrcSize;
}

TEST(RequestLayout, ParametersEndingBeforeAFieldReadAreRefused) {
    const struct {
        const CommandEntry& entry;
        int32_t params;
        bool read;
    } cases[] = {
        {kSetTiming, 3, true},       // Fwt and Nrt
        {kSetTiming, 2, false},      // Nrt cut in half
        {kControlRf, 1, true},       // the trailing constant is not read
        {kControlRf, 0, false},      // the action missing
        {kInventory, 0, true},       // only a constant
        {kReadBlocks, 10, true},     // UID, first block, count
        {kReadBlocks, 9, false},     // no count
        {kCardValueCmd, 27, true},   // header, block, value, value byte, extra
        {kCardValueCmd, 26, false},  // no extra
        {kSelectAntenna, 0, true},   // no antennas: empty data
        {kSendDataBlock, 4, false},  // a parameter byte missing before the block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.entry.code) << ", " << c.params);
        const Built request = Build(c.entry);
        ParsedRequest parsed;
        EXPECT_EQ(ReadRequest(c.entry, request.bytes.data(), CutTo(c.params), &parsed), c.read);
    }
}

TEST(RequestLayout, CommandsWithoutARequestHaveNoEntry) {
    EXPECT_EQ(EntryFor(talvex::cmd::kListen55, 0), nullptr);
    EXPECT_EQ(EntryFor(0x42, 0), nullptr);
    EXPECT_EQ(EntryFor(talvex::cmd::kAntenna, 2), &kControlAntenna);
}

}  // namespace
