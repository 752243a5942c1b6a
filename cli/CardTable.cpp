// Subcommands of the card commands. Every block and value command ends with the card's
// identifier, the key selector and the key: CARDID KEYTYPE KEY.

#include "Subcommand.h"

namespace talvex::cli {
namespace {

// Describes the card commands as table rows, each joining its argument list, an optional check
// across arguments and a lambda that calls one reader operation and names its outputs. The parser
// fills one Arg per description in the row's order, and the lambdas fetch them by index, with the
// three card and key arguments last. Inserting or moving an argument therefore shifts the indexes
// in the row's lambda, and in its check if it has one. The table is built on the first request,
// and callers get a view of it.
constexpr int32_t kCardIdBytes = table::kCardIdSize;
constexpr int32_t kKeyBytes = table::kKeySize;
constexpr int32_t kCardBlockBytes = table::kCardBlockSize;
constexpr int32_t kMaxListedCards = table::kMaxListedCards;    // what one answer can list
constexpr int32_t kMaxReadBlocks = table::kMaxCardReadBlocks;  // what one answer can carry
// What one request carries; the reader sends no more.
constexpr int64_t kMaxWriteBlocks = table::kMaxCardWriteBlocks;
constexpr const char* kValueByteMeaning = "the byte that accompanies the value";
constexpr const char* kValueMeaning = "sent low byte first";

// The arguments CARDID KEYTYPE KEY, appended to a row's own.
std::vector<ArgSpec> WithCardKey(std::vector<ArgSpec> own) {
    // These follow the row's own arguments, so their indexes depend on how many it has: with two
    // of its own, card-read-blocks finds CARDID, KEYTYPE and KEY at 2, 3 and 4.
    own.push_back(HexBytes("CARDID", kCardIdBytes, "as list-cards prints it"));
    own.push_back(Number("KEYTYPE", ArgKind::U8, "the key selector, passed on unchanged"));
    own.push_back(HexBytes("KEY", kKeyBytes, "sent in order"));
    return own;
}

std::string CheckBlockData(const std::vector<Arg>& args) {
    // Indexes 1 and 2 are COUNT and DATA of card-write-blocks, the row this check is written for.
    // DATA is declared with length 0, which the parser takes as any length, because the right one
    // depends on COUNT: 2 blocks need 32 bytes, and 0 blocks need an empty DATA.
    const size_t expected = static_cast<size_t>(args[1].number) * kCardBlockBytes;
    if (args[2].bytes.size() == expected) return {};
    return "DATA: expected " + DescribeBytes(static_cast<int32_t>(expected)) +
           " (16 bytes per block)";
}

const std::vector<Subcommand>& Table() {
    // Static, so the rows outlive the call: the span that CardSubcommands returns and pointers to
    // rows stay valid while the program runs.
    static const std::vector<Subcommand> table = {
        {"list-cards",
         {},
         nullptr,
         [](const Invocation& c, Outputs& out) {
             uint8_t cardCount = 0;
             // Zeroed, as the outputs below are recorded whatever the result is.
             uint8_t cardIds[kMaxListedCards * kCardIdBytes] = {};
             const int32_t result =
                 c.reader.ListCards(c.port, c.address, &cardCount, cardIds, sizeof cardIds);
             out.Number("cardCount", cardCount);
             // After a failure the count is taken as 0, so no identifiers are listed from a buffer
             // that the call may not have filled.
             out.BytesList("cardIds",
                           SplitBytes(cardIds, result > 0 ? cardCount : 0, kCardIdBytes));
             return result;
         },
         false,
         "list-cards"},
        {"card-read-blocks",
         WithCardKey({Number("FIRST", ArgKind::U8, "first block"),
                      Number("COUNT", ArgKind::U8, "blocks of 16 bytes")}),
         nullptr,
         [](const Invocation& c, Outputs& out) {
             // Carries the requested count into the call and is read again afterwards, so the data
             // is cut to the count that the call left here and not to COUNT.
             uint8_t blockCount = c.U8(1);
             uint8_t data[kMaxReadBlocks * kCardBlockBytes] = {};
             const int32_t result =
                 c.reader.CardReadBlocks(c.port, c.address, c.U8(0), &blockCount, data, sizeof data,
                                         c.Data(2), c.U8(3), c.Data(4));
             // A failed call delivers no data whatever blockCount holds; a successful one with
             // blockCount 1 yields the first 16 bytes of the buffer.
             const int delivered = result > 0 ? blockCount : 0;
             out.Number("blockCount", blockCount);
             out.Bytes("data", std::vector<uint8_t>(data, data + delivered * kCardBlockBytes));
             return result;
         },
         false, "card-read-blocks 4 1 11223344 0 FFFFFFFFFFFF"},
        {"card-write-blocks",
         WithCardKey({Number("FIRST", ArgKind::U8, "first block"),
                      Ranged("COUNT", 0, kMaxWriteBlocks, "blocks of 16 bytes"),
                      HexBytes("DATA", 0, "COUNT x 16 bytes")}),
         CheckBlockData,
         [](const Invocation& c, Outputs& out) {
             uint8_t blockCount = c.U8(1);
             // DATA is a third argument of the row's own, which moves the card and key arguments
             // to 3, 4 and 5.
             const int32_t result = c.reader.CardWriteBlocks(
                 c.port, c.address, c.U8(0), &blockCount, c.Data(2), c.Data(3), c.U8(4), c.Data(5));
             out.Number("blockCount", blockCount);
             return result;
         },
         false, "card-write-blocks 4 1 CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC 11223344 0 FFFFFFFFFFFF",
         nullptr, StatusOf<table::kCardWriteBlocks>},
        {"card-read-value", WithCardKey({Number("BLOCK", ArgKind::U8, "the value block")}), nullptr,
         [](const Invocation& c, Outputs& out) {
             uint8_t valueByte = 0;
             int32_t value = 0;
             const int32_t result = c.reader.CardReadValue(c.port, c.address, c.U8(0), &valueByte,
                                                           &value, c.Data(1), c.U8(2), c.Data(3));
             out.Number("valueByte", valueByte);
             out.Number("value", value);
             return result;
         },
         false, "card-read-value 4 11223344 0 FFFFFFFFFFFF", nullptr,
         StatusOf<table::kCardReadValue>},
        {"card-write-value",
         WithCardKey({Number("BLOCK", ArgKind::U8, "the value block"),
                      Number("VALUEBYTE", ArgKind::U8, kValueByteMeaning),
                      Number("VALUE", ArgKind::I32, kValueMeaning)}),
         nullptr,
         [](const Invocation& c, Outputs&) {
             // Records no outputs, so only the result and the answer's status are left to show.
             // VALUE is read as a signed number, which lets the example pass -1000.
             return c.reader.CardWriteValue(c.port, c.address, c.U8(0), c.U8(1), c.I32(2),
                                            c.Data(3), c.U8(4), c.Data(5));
         },
         false, "card-write-value 5 7 -1000 11223344 0 FFFFFFFFFFFF", nullptr,
         StatusOf<table::kCardWriteValue>},
        {"card-value-cmd",
         WithCardKey({Number("VALUEBYTE", ArgKind::U8, kValueByteMeaning),
                      Number("BLOCK", ArgKind::U8, "the value block"),
                      Number("EXTRA", ArgKind::U8, "sent after the value byte"),
                      Number("VALUE", ArgKind::I32, kValueMeaning)}),
         nullptr,
         [](const Invocation& c, Outputs&) {
             // The value byte comes before the block here, the reverse of card-write-value: "1 5 9
             // 10" means value byte 1, block 5, extra byte 9 and value 10.
             return c.reader.CardValueCmd(c.port, c.address, c.U8(0), c.U8(1), c.U8(2), c.I32(3),
                                          c.Data(4), c.U8(5), c.Data(6));
         },
         false, "card-value-cmd 1 5 9 10 11223344 0 FFFFFFFFFFFF", nullptr,
         StatusOf<table::kCardValueCmd>},
    };
    return table;
}

}  // namespace

std::span<const Subcommand> CardSubcommands() {
    return Table();
}

}  // namespace talvex::cli
