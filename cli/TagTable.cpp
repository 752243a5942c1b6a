// Subcommands of the tag commands. UIDs are given as the caller holds them (the order that
// inventory prints), data blocks in wire order.

#include "Subcommand.h"

namespace talvex::cli {
namespace {

constexpr int32_t kUidBytes = table::kUidSize;
constexpr int32_t kTagBlockBytes = table::kTagBlockSize;
constexpr int32_t kMaxInventoryUids = table::kMaxInventoryUids;  // what one answer can list
// What one frame carries; the reader refuses more without sending.
constexpr int64_t kMaxReadBlocks = table::kMaxTagReadBlocks;
constexpr int64_t kMaxWriteBlocks = table::kMaxTagWriteBlocks;
// Shared by the UID argument of each row that takes one, so their help text agrees.
constexpr const char* kUidMeaning = "as inventory prints it";

// Checks DATA against COUNT, which neither argument's own declaration can do. It reads them by
// position, COUNT at 1 and DATA at 2, so it fits only a row with that argument order. An empty
// string means the sizes agree; otherwise the text names the size wanted. COUNT 2 needs 8 bytes,
// typed as 16 hex digits, and COUNT 0 is met only by empty DATA.
std::string CheckBlockData(const std::vector<Arg>& args) {
    const size_t expected = static_cast<size_t>(args[1].number) * kTagBlockBytes;
    if (args[2].bytes.size() == expected) return {};
    return "DATA: expected " + DescribeBytes(static_cast<int32_t>(expected)) +
           " (4 bytes per block)";
}

// Builds the row for a command that takes one byte and a UID. Op and Entry are template
// parameters, so the lambda can name them without capturing anything, and one body serves each
// command of this signature. The signature in the template also makes a reader method of another
// shape fail to compile.
template <int32_t (CReader::*Op)(PortHandle, uint16_t, uint8_t, const uint8_t*) const,
          const table::CommandEntry& Entry>
Subcommand ValueAndUid(const char* name, const char* example) {
    return {name,
            {Number("VALUE", ArgKind::U8), HexBytes("UID", kUidBytes, kUidMeaning)},
            nullptr,
            [](const Invocation& c, Outputs&) {
                // The indexes follow the argument list above: 0 is VALUE, 1 is UID. No length goes
                // with the UID pointer, so the fixed kUidBytes in that list is what settles its
                // size.
                return (c.reader.*Op)(c.port, c.address, c.U8(0), c.Data(1));
            },
            false,
            example,
            nullptr,
            StatusOf<Entry>};
}

// The same for a command without the value byte; the UID therefore moves to index 0.
template <int32_t (CReader::*Op)(PortHandle, uint16_t, const uint8_t*) const,
          const table::CommandEntry& Entry>
Subcommand UidOnly(const char* name, const char* example) {
    return {name,
            {HexBytes("UID", kUidBytes, kUidMeaning)},
            nullptr,
            [](const Invocation& c, Outputs&) { return (c.reader.*Op)(c.port, c.address, c.Data(0)); },
            false,
            example,
            nullptr,
            StatusOf<Entry>};
}

// The rows are built on the first call and live until the program ends, which keeps the span from
// TagSubcommands valid. Each row is filled by position, so an unused slot before a used one needs
// its nullptr: the slot after the arguments is the cross-argument check, used here by write-blocks
// alone.
const std::vector<Subcommand>& Table() {
    static const std::vector<Subcommand> table = {
        {"inventory",
         {},
         nullptr,
         [](const Invocation& c, Outputs& out) {
             // Starts at 0 because it is put out below whatever the result.
             uint8_t uidCount = 0;
             uint8_t uids[kMaxInventoryUids * kUidBytes] = {};
             const int32_t result =
                 c.reader.Inventory(c.port, c.address, &uidCount, uids, sizeof uids);
             out.Number("uidCount", uidCount);
             // Only a positive result lets the count select UIDs; otherwise the list is put out
             // empty, even if uidCount was set.
             out.BytesList("uids", SplitBytes(uids, result > 0 ? uidCount : 0, kUidBytes));
             return result;
         },
         false,
         "inventory"},
        {"read-blocks",
         {Number("FIRST", ArgKind::U8, "first block"),
          Ranged("COUNT", 0, kMaxReadBlocks, "blocks of 4 bytes"),
          HexBytes("UID", kUidBytes, kUidMeaning)},
         nullptr,
         [](const Invocation& c, Outputs& out) {
             // Sized from COUNT, so 2 blocks give 8 bytes and 0 gives an empty buffer. The bytes
             // start as zeros and are put out after a failed read too, so the result has to be
             // looked at before the data.
             std::vector<uint8_t> data(static_cast<size_t>(c.U8(1)) * kTagBlockBytes);
             const int32_t result =
                 c.reader.ReadBlocks(c.port, c.address, c.U8(0), c.U8(1), data.data(),
                                     static_cast<int32_t>(data.size()), c.Data(2));
             out.Bytes("data", std::move(data));
             return result;
         },
         false,
         "read-blocks 0 2 E004010012345678",
         nullptr,
         [](const std::vector<Arg>& args, int32_t total) {
             // The status position here is worked out from COUNT as well as the total, so this row
             // has a function of its own.
             return table::StatusPosition(table::kReadBlocks, total,
                                          static_cast<int32_t>(args[1].number));
         }},
        {"write-blocks",
         {Number("FIRST", ArgKind::U8, "first block"),
          Ranged("COUNT", 0, kMaxWriteBlocks, "blocks of 4 bytes"),
          HexBytes("DATA", 0, "COUNT x 4 bytes in wire order"),
          HexBytes("UID", kUidBytes, kUidMeaning)},
         CheckBlockData,
         [](const Invocation& c, Outputs&) {
             // The call passes COUNT but no byte length for DATA; CheckBlockData is what ties the
             // two together. In the example below, first block 1 and COUNT 2 go with 8 data bytes.
             return c.reader.WriteBlocks(c.port, c.address, c.U8(0), c.U8(1), c.Data(2), c.Data(3));
         },
         false,
         "write-blocks 1 2 11223344A5A5A5A5 E004010012345678",
         nullptr,
         StatusOf<table::kWriteBlocks>},
        ValueAndUid<&CReader::TagCmd24, table::kTagCmd24>("tag-cmd24",
                                                          "tag-cmd24 7 E004010012345678"),
        UidOnly<&CReader::TagCmd25, table::kTagCmd25>("tag-cmd25", "tag-cmd25 E004010012345678"),
        ValueAndUid<&CReader::TagCmd26, table::kTagCmd26>("tag-cmd26",
                                                          "tag-cmd26 7 E004010012345678"),
        UidOnly<&CReader::TagCmd27, table::kTagCmd27>("tag-cmd27", "tag-cmd27 E004010012345678"),
        ValueAndUid<&CReader::TagCmd2C, table::kTagCmd2C>("tag-cmd2c",
                                                          "tag-cmd2c 7 E004010012345678"),
    };
    return table;
}

}  // namespace

// Hands out a view of the one table, not a copy, so repeated calls show the same rows.
std::span<const Subcommand> TagSubcommands() {
    return Table();
}

}  // namespace talvex::cli
