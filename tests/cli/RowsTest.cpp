// What talvexctl writes: result lines (text and JSON) and the figures of monitor's status line.

#include <gtest/gtest.h>

#include "MonitorStats.h"
#include "Outputs.h"

namespace talvex::cli {
namespace {

// Compares whole output lines, so wording, order and punctuation are all part of what is tested.
// The sample outputs hold one of each kind, among them byte strings of unequal length and an
// address without bytes, and pass through both the text and the JSON formatter. The statistics
// tests feed made-up records one by one into MonitorStats and read its counters and lines
// afterwards; the result depends on the order of the records.
Outputs SampleOutputs() {
    Outputs out;
    out.Number("uidCount", 2);
    out.BytesList("uids", {{0xE0, 0x04, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78}, {0x01, 0x02}});
    out.Bytes("data", {0xAB, 0x00});
    out.BytesByAddress("slots", {2, 7}, {{0x01}, {}});
    return out;
}

TEST(ResultLine, TextAndJsonCarryTheResultAndEveryOutput) {
    EXPECT_EQ(FormatTextLine("inventory", 32, SampleOutputs()),
              "inventory: ok, result 32: uidCount 2, uids [E004010012345678 0102], data AB00, "
              "slots [2:01 7:]");
    // The empty bytes at address 7 must still appear, as an empty string here and as a bare "7:"
    // in the text line.
    EXPECT_EQ(FormatJsonLine("inventory", 32, SampleOutputs()),
              R"({"command":"inventory","result":32,"uidCount":2,)"
              R"("uids":["E004010012345678","0102"],"data":"AB00","slots":{"2":"01","7":""}})");
    EXPECT_EQ(FormatTextLine("run-test", 0, Outputs()),
              "run-test: failed, result 0 (no accepted answer)");
    // JSON carries no explanation of a failure: a reader of the line has to go by result 0.
    EXPECT_EQ(FormatJsonLine("run-test", 0, Outputs()), R"({"command":"run-test","result":0})");
    EXPECT_EQ(JsonString("a\"b\\c\n"), R"("a\"b\\c\u000a")");
}

TEST(ResultLine, NoAnswerSaysWhatToCheckByWhatCameBack) {
    const LineSettings line{"/dev/ttyUSB0", "38400", 1};
    EXPECT_EQ(NoAnswerHint("get-alarm", 0, line),
              "talvexctl: get-alarm: nothing came back: check the reader address (--address, 1 "
              "here), that the reader is connected and powered, the baud rate (--baud, 38400 "
              "here; it must be the reader's) and that no other program has /dev/ttyUSB0 open "
              "(on Linux: fuser -v /dev/ttyUSB0)");
    // Bytes that hold no answer: most likely another baud rate, or another program reading.
    EXPECT_EQ(NoAnswerHint("get-alarm", 37, line),
              "talvexctl: get-alarm: 37 bytes came back, none of them an answer: check the baud "
              "rate (--baud, 38400 here; it must be the reader's), that no other program has "
              "/dev/ttyUSB0 open (on Linux: fuser -v /dev/ttyUSB0) and the reader address "
              "(--address, 1 here)");
}

TEST(ResultLine, TheAnswersStatusWhereItHasOne) {
    Outputs out;
    out.Number("noAnswer", 0);
    EXPECT_EQ(FormatTextLine("set-alarm", 14, Outputs(), 0x00),
              "set-alarm: ok, result 14, answer status 0x00");
    // The status outweighs the result: 14 alone would read as ok, yet status 0x05 makes it
    // refused. With no status, as for probe-f5 below, the result decides.
    EXPECT_EQ(FormatTextLine("set-alarm", 14, out, 0x05),
              "set-alarm: refused, result 14, answer status 0x05: noAnswer 0");
    // JSON has no hex numbers, so 0xA5 is written as 165.
    EXPECT_EQ(FormatJsonLine("set-alarm", 14, out, 0xA5),
              R"({"command":"set-alarm","result":14,"answerStatus":165,"noAnswer":0})");
    EXPECT_EQ(FormatTextLine("probe-f5", 12, out), "probe-f5: ok, result 12: noAnswer 0");
    EXPECT_EQ(FormatTextLine("select-antenna", 0, Outputs(), 0x01),
              "select-antenna: refused, result 0, answer status 0x01");
}

SnrRecord WithCounts(int32_t inventories, int32_t uidOk) {
    // The braces zero the other fields, so a test depends on the two counts alone.
    SnrRecord r{};
    r.inventoryCount = inventories;
    r.uidOkCount = uidOk;
    return r;
}

TEST(MonitorStats, SuccessRateAsTheSnrViewWordsIt) {
    struct Case {
        int32_t inventories, uidOk;
        int64_t hundredths;
    };
    // The rate is cut, not rounded: 1 of 99 is 101.01 hundredths and gives 101, and 1999999 of
    // 2000000 gives 9999, not a full 100 %. No inventories gives 0 instead of a division by zero,
    // and 9 of 7 is held at 10000.
    const Case cases[] = {{0, 0, 0},
                          {3, 1, 3333},
                          {20, 1, 500},
                          {99, 1, 101},
                          {7, 7, 10000},
                          {7, 9, 10000},
                          {2000000, 1999999, 9999}};  // past 214748 * 10000: no overflow
    for (const Case& c : cases) {
        MonitorStats stats;
        stats.Add(WithCounts(c.inventories, c.uidOk));
        EXPECT_EQ(stats.SuccessHundredths(), c.hundredths) << c.uidOk << "/" << c.inventories;
    }
}

TEST(MonitorStats, GapsInTheInventorySequenceAndRestartsOfTheReadersCount) {
    MonitorStats stats;
    // A step of one is no gap. 7 to 10 is a gap with two missing, the repeated 11 is a gap with
    // none missing, and the fall to 2 counts as a restart and adds nothing to either figure.
    for (int32_t n : {5, 6, 7, 10, 11, 11, 2, 3}) stats.Add(WithCounts(n, 0));
    EXPECT_EQ(stats.Total(), 8u);
    EXPECT_EQ(stats.Gaps(), 2u);      // 7->10, 11->11
    EXPECT_EQ(stats.Missing(), 2u);   // 8 and 9
    EXPECT_EQ(stats.Restarts(), 1u);  // 11->2: how many were missed is not known
    // 8 reports in 2000 ms give 4.0 a second.
    EXPECT_EQ(stats.StatusLine(2000),
              "4.0 reports/s, total 8, UID success 0.00%, gaps 2 (2 missing), count restarted "
              "1 time");
    EXPECT_EQ(stats.Summary(12.34),
              "8 rows written, 2 gaps (2 reports missing) in inventoryCount, reader restarted "
              "its count 1 time (missing unknown), 12.3 s");

    // Without a restart, reconnect or time without data, the lines leave those clauses out; the
    // calls below make the last two appear.
    MonitorStats plain;
    for (int32_t n : {1, 2, 4}) plain.Add(WithCounts(n, 0));
    EXPECT_EQ(plain.StatusLine(1000),
              "3.0 reports/s, total 3, UID success 0.00%, gaps 1 (1 missing)");
    EXPECT_EQ(plain.Summary(1.0),
              "3 rows written, 1 gaps (1 reports missing) in inventoryCount, 1.0 s");
    plain.AddReconnect();
    plain.AddReconnect();
    plain.AddTimeWithoutData(4.31);
    EXPECT_EQ(plain.Summary(9.0),
              "3 rows written, 1 gaps (1 reports missing) in inventoryCount, 2 reconnects, 4.3 s "
              "without data, 9.0 s");
}

}  // namespace
}  // namespace talvex::cli
