// talvex-render's input: hex report frames checked and decoded as the reader does, monitor
// CSV and JSON lines, batches of ten, bad lines named, read as a stream; and the pictures'
// sizes.

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleReport.h"
#include "FrameLayout.h"
#include "PictureFiles.h"
#include "Reader.h"
#include "RenderPictures.h"
#include "ReportInput.h"
#include "ReportLayout.h"
#include "ReportLog.h"
#include "ViewTable.h"
#include "ViewTestSupport.h"

using namespace talvex::render;
using talvex::views::testing::RowOf;

namespace {

// The length byte 0x27 is 39 and leaves out three bytes, so the frame has 42. Numbers are low byte
// first: 36 01 is noise 310, D9 04 is signal 1241. The last two bytes are the CRC 0x8424.
const std::string kExample =
    "7E 55 27 01 00 00 00 1F 05 00 01 19 2D 00 36 01 D9 04 10 00 64 00 00 00 5F 00 00 00 62 00 "
    "00 00 02 00 00 00 01 00 00 00 24 84";

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    // Room for two digits, the blank and the terminating zero. The blank after the last byte stays
    // in the line, so the parser has to accept it.
    char pair[4];
    for (const uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", b);
        text += pair;
    }
    return text;
}

// Uses the checker under test as the parser: an empty message means the line is good. A bad line
// fails the test here but doesn't stop it, so callers should pass valid frames.
std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(CheckReportLine(hex, &bytes), "") << hex;
    return bytes;
}

// Recomputes the CRC after an edit.
std::vector<uint8_t> Sealed(std::vector<uint8_t> frame) {
    // The CRC covers the bytes from the length byte up to the CRC itself, so the two start bytes
    // and the two CRC bytes are left out: 38 of 42. It is stored low byte first. The frame must
    // already have room for it, as its last two bytes are overwritten.
    const int total = static_cast<int>(frame.size());
    const uint16_t crc = CReader::frameCrc16(frame.data() + 2, total - 4);
    frame[static_cast<size_t>(total - 2)] = static_cast<uint8_t>(crc & 0xFF);
    frame[static_cast<size_t>(total - 1)] = static_cast<uint8_t>(crc >> 8);
    return frame;
}

ReportInput Read(const std::string& text) {
    std::istringstream in(text);
    return ReadReportInput(in);
}

std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line + "\n";
    return text;
}

}  // namespace

TEST(RenderInput, ExampleFrameDecodesInBothForms) {
    std::vector<uint8_t> request = Bytes(kExample);
    // The same report under the other code that the input accepts. The edit breaks the CRC, so the
    // frame is sealed again before use.
    request[talvex::frame::kCodePos] = 0x05;
    std::string packed;  // lower case, blanks only here and there, a CR at the end
    for (const char c : kExample) {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        if (c != ' ') packed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Lands after the third byte, so this line mixes packed digits with a blank between bytes. The
    // CR stands for a file with Windows line ends.
    packed.insert(6, " ");
    packed += "\r";
    const std::string lines[] = {kExample, Hex(Sealed(request)), packed};
    for (const std::string& line : lines) {
        // The comment and the blank line must be skipped without an error and without making a
        // report.
        const ReportInput input = Read("# a comment\n\n" + line + "\n");
        ASSERT_EQ(input.errors, std::vector<std::string>{});
        ASSERT_EQ(input.batches.size(), 1u);
        const ReportBatch& b = input.batches[0];
        ASSERT_EQ(b.count, 1);
        EXPECT_EQ(b.channel[0], 1);
        EXPECT_EQ(b.b20Temp[0], 25);
        EXPECT_EQ(b.paTemp[0], 45);
        EXPECT_EQ(b.records[0], talvex::testing::kExampleRecord);
    }
}

TEST(RenderInput, BatchesOfTenInFileOrder) {
    std::vector<uint8_t> frame = Bytes(kExample);
    std::string text;
    for (int i = 0; i < 25; ++i) {
        // The temperature serves as a serial number for the frames. Batch 1 starts with frame 10,
        // so its entry 3 must be 13, and the last entry of batch 2 must be 24.
        frame[talvex::report::kB20TempPos] = static_cast<uint8_t>(i);
        text += Hex(Sealed(frame)) + "\n";
    }
    const ReportInput input = Read(text);
    ASSERT_EQ(input.batches.size(), 3u);
    EXPECT_EQ(input.batches[0].count, 10);
    EXPECT_EQ(input.batches[1].count, 10);
    EXPECT_EQ(input.batches[2].count, 5);
    EXPECT_EQ(input.batches[1].b20Temp[3], 13);
    EXPECT_EQ(input.batches[2].b20Temp[4], 24);
}

// A report too short for its fields is passed over by the reader: the line is named, and the
// reports around it are read as if it were not there.
TEST(RenderInput, ShortReportIsNamedAndPassedOver) {
    // Length byte 8 and 11 bytes in all agree, and the CRC is made valid, so the missing fields
    // are the sole reason to reject it.
    const std::vector<uint8_t> shortFrame =
        Sealed({0x7E, 0x55, 0x08, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00});
    const std::string text =
        Repeat(kExample, 1) + Hex(shortFrame) + "\n" + Repeat(kExample, 8) + Hex(shortFrame) + "\n";
    const ReportInput input = Read(text);
    EXPECT_EQ(input.errors,
              (std::vector<std::string>{
                  "line 2: report of 11 bytes, shorter than the 42 that carry its fields",
                  "line 11: report of 11 bytes, shorter than the 42 that carry its fields"}));
    ASSERT_EQ(input.batches.size(), 1u);
    EXPECT_EQ(input.batches[0].count, 9);
    EXPECT_EQ(input.batches[0].records[1].noise, 310u);
}

TEST(RenderInput, BadLinesAreNamedWithTheirReason) {
    std::vector<uint8_t> answer = Bytes(kExample);
    // Sealed again below, so that the option is at fault and not the CRC.
    answer[talvex::frame::kOptionPos] = 0xF0;
    std::vector<uint8_t> badCrc = Bytes(kExample);
    // The last byte is the high half of the CRC, so the carried value becomes 0x8524 while the
    // computed one stays 0x8424. This frame is deliberately not sealed again.
    badCrc.back() ^= 0x01;
    const std::string text = "# header comment\n" + kExample + "\n" +
                             "7F 55 27\n"                  // line 3
                             "7E 55 2\n"                   // line 4
                             "7E 55 zz\n"                  // line 5
                             + kExample + " 00\n"          // line 6
                             + "7E 55 03 00 00 00\n"       // line 7
                             + Hex(Sealed(answer)) + "\n"  // line 8
                             + Hex(badCrc) + "\n"          // line 9
                             + "7E\n"                      // line 10
                             + "7E 55 \x01\n"              // line 11: a control byte
                             + "7E 55 \xEF\xBC\x97\n";     // line 12: a full-width 7
    const ReportInput input = Read(text);
    const std::vector<std::string> expected = {
        "line 3: does not start with 7E 55",
        "line 4: odd number of hex digits",
        "line 5: not a hex digit: 'z'",
        "line 6: 43 bytes, the length byte gives 42",
        "line 7: length byte 0x03 out of range",
        "line 8: not a report (code 0x1F, option 0xF0)",
        "line 9: CRC mismatch (frame carries 0x8524, computed 0x8424)",
        "line 10: too short for a frame (1 bytes)",
        "line 11: not a hex digit: byte 0x01",
        "line 12: not a hex digit: byte 0xEF",
    };
    // Comparing the whole list checks that each bad line gives a single error, in file order, and
    // that the comment and the good frame before them give none. The full-width digit is named by
    // its first UTF-8 byte.
    EXPECT_EQ(input.errors, expected);
}

TEST(RenderInput, MonitorCsvByItsHeader) {
    const std::string header = talvex::reportlog::kCsvHeader;
    // The header ends in CR LF and the rows in LF alone; both must be accepted within one file.
    std::string text = header + "\r\n";
    // Polls of 12, 3 and 1 reports (rows of one poll share their timestamp).
    const char* const stamps[] = {"2026-12-22T00:10:08.123Z", "2026-12-22T00:10:08.175Z",
                                  "2026-12-22T00:10:08.226Z"};
    // A new timestamp closes the batch, as does the tenth report. Twelve reports become 10 and 2,
    // and the polls of 3 and 1 stay apart, although 2 and 3 would fit together.
    const int polls[] = {12, 3, 1};
    int row = 0;
    for (int poll = 0; poll < 3; ++poll) {
        // The row number runs on across the polls, so the temperature names the row: the second
        // poll starts at row 12 with 32 degrees.
        for (int i = 0; i < polls[poll]; ++i, ++row) {
            text += std::string(stamps[poll]) + ",1," + std::to_string(20 + row) +
                    ",-10,100,98,95,1,2,310,16,1241\n";
        }
    }
    ReportInput input = Read(text);
    ASSERT_EQ(input.errors, std::vector<std::string>{});
    ASSERT_EQ(input.batches.size(), 4u);
    EXPECT_EQ(input.batches[0].count, 10);
    EXPECT_EQ(input.batches[1].count, 2);
    EXPECT_EQ(input.batches[2].count, 3);
    EXPECT_EQ(input.batches[3].count, 1);
    EXPECT_EQ(input.batches[2].b20Temp[0], 32);
    const ReportBatch& b = input.batches[0];
    EXPECT_EQ(b.channel[0], 1);
    EXPECT_EQ(b.b20Temp[9], 29);
    EXPECT_EQ(b.paTemp[0], -10);
    // The log lists its counters in another order than the frame does, so equality with the
    // example record shows that columns were matched to the right fields.
    EXPECT_EQ(b.records[0], talvex::testing::kExampleRecord);

    // The first row is good and shows that the errors come from the changed field alone. 40000 is
    // too large for the channel, and noise can't be negative. Bad rows are named one by one and
    // reading goes on.
    input =
        Read(header + "\n" + "t,1,25,45,100,98,95,1,2,310,16,1241\n" +
             "t,40000,25,45,100,98,95,1,2,310,16,1241\n" + "t,1,25,45,100,98,95,1,2,-1,16,1241\n" +
             "t,1,25,45\n" + "t,1,25,x,100,98,95,1,2,310,16,1241\n");
    const std::vector<std::string> expected = {
        "line 3: field channel is not a number in range",
        "line 4: field noise is not a number in range",
        "line 5: expected 12 fields, found 4",
        "line 6: field paTemp is not a number in range",
    };
    EXPECT_EQ(input.errors, expected);
}

TEST(RenderInput, AHeaderAlmostTheLogsIsNamedWithWhatDiffers) {
    const std::string row = "t,1,25,45,100,98,95,1,2,310,16,1241\n";
    const std::string header = talvex::reportlog::kCsvHeader;
    // Blanks around the names are allowed, as around the fields of a row.
    ReportInput input = Read(
        " timestamp , channel,b20Temp,paTemp,inventoryCount,sofOkCount,uidOkCount,collisionCount,"
        "sofErrorCount,noise,sl, signal\n" +
        row);
    EXPECT_EQ(input.errors, std::vector<std::string>{});
    EXPECT_EQ(input.batches.size(), 1u);

    struct Case {
        std::string header;
        const char* difference;
    };
    // One case for each way a header can miss: a name in other case, a missing column, an extra
    // one, a renamed one that is both unknown and missing, and the right names in the wrong order.
    const Case cases[] = {
        {"timestamp,channel,b20Temp,paTemp,inventorycount,sofOkCount,uidOkCount,collisionCount,"
         "sofErrorCount,noise,sl,signal",
         "column 5 is 'inventorycount', the log's is 'inventoryCount'"},
        {"timestamp,channel,b20Temp,paTemp,inventoryCount,sofOkCount,uidOkCount,collisionCount,"
         "sofErrorCount,noise,signal",
         "'sl' missing"},
        {header + ",comment", "'comment' is not a column of the log"},
        {"timestamp,channel,b20Temp,paTemp,inventory Count,sofOkCount,uidOkCount,collisionCount,"
         "sofErrorCount,noise,sl,signal",
         "'inventory Count' is not a column of the log; 'inventoryCount' missing"},
        {"timestamp,channel,b20Temp,paTemp,inventoryCount,sofOkCount,uidOkCount,collisionCount,"
         "sofErrorCount,sl,noise,signal",
         "the columns are in another order"},
    };
    for (const Case& c : cases) {
        input = Read("# a log\n" + c.header + "\n" + row + row);
        // One error for the header, none for each row read as a hex frame.
        EXPECT_EQ(input.errors, std::vector<std::string>{
                                    "line 2: not the header of the report log: " +
                                    std::string(c.difference) + " (the header is " + header + ")"});
        EXPECT_TRUE(input.batches.empty());
    }
}

// The same polls as monitor logs them, in either format.
std::string LoggedPolls(talvex::reportlog::RowFormat format) {
    using namespace talvex::reportlog;
    // JSON lines name their fields in each row, so only the CSV form begins with a header.
    std::string text = format == RowFormat::Csv ? std::string(kCsvHeader) + "\n" : "";
    const int polls[] = {3, 12, 1};
    int row = 0;
    for (int poll = 0; poll < 3; ++poll) {
        for (int i = 0; i < polls[poll]; ++i, ++row) {
            ReportSample sample;
            sample.timestamp = "2026-12-22T00:10:0" + std::to_string(poll) + ".000Z";
            sample.channel = 1;
            // Temperature and inventory count both follow the row number across polls, so a report
            // can be recognised in whatever batch it ends up.
            sample.b20Temp = static_cast<int16_t>(20 + row);
            sample.paTemp = -10;
            sample.record.inventoryCount = 100 + row;
            sample.record.noise = 310;
            text += FormatRow(sample, format) + "\n";
        }
    }
    return text;
}

TEST(RenderInput, MonitorJsonLinesAndCsvGiveTheSameBatches) {
    using talvex::reportlog::RowFormat;
    // The last two forms begin with a UTF-8 byte order mark. It has to be dropped before the
    // format is recognised, even when comments and a blank line stand between it and the header.
    const std::string forms[] = {
        LoggedPolls(RowFormat::JsonLines),
        LoggedPolls(RowFormat::Csv),
        "\xEF\xBB\xBF# logged on the bench\n\n# reader 1\n" + LoggedPolls(RowFormat::Csv),
        "\xEF\xBB\xBF" + LoggedPolls(RowFormat::JsonLines),
    };
    for (const std::string& text : forms) {
        const ReportInput input = Read(text);
        ASSERT_EQ(input.errors, std::vector<std::string>{}) << text.substr(0, 40);
        // Polls of 3, 12 and 1 give batches of 3, 10, 2 and 1.
        ASSERT_EQ(input.batches.size(), 4u) << text.substr(0, 40);
        EXPECT_EQ(input.batches[0].count, 3);
        EXPECT_EQ(input.batches[1].count, 10);
        EXPECT_EQ(input.batches[2].count, 2);
        EXPECT_EQ(input.batches[3].count, 1);
        // Thirteen rows come before batch 2, so its second report is row 14 with 34 degrees. The
        // last batch holds row 15, which counts 115.
        EXPECT_EQ(input.batches[2].b20Temp[1], 34);
        EXPECT_EQ(input.batches[3].records[0].inventoryCount, 115);
        EXPECT_EQ(input.batches[3].paTemp[0], -10);
    }
    const ReportInput bad = Read(R"({"timestamp":"t","channel":1})"
                                 "\n");
    // A row without its readings is an error, not a report filled with zeros. Just the line number
    // is checked, not the wording after it.
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_EQ(bad.errors[0].rfind("line 1: ", 0), 0u) << bad.errors[0];
}

TEST(RenderInput, StreamedWithBoundedLinesAndErrors) {
    // A line longer than any frame or row is named, not held: the rest of the file still counts.
    const std::string text = std::string(3 * kMaxLineLength, '7') + "\n" + Repeat(kExample, 3);
    std::istringstream in(text);
    int batches = 0;
    // Three reports don't fill a batch and no timestamp changes, so this one call shows that the
    // remainder is handed over at the end of the input.
    const ReadOutcome outcome = ReadReportStream(in, [&batches](const ReportBatch& batch) {
        EXPECT_EQ(batch.count, 3);
        ++batches;
    });
    EXPECT_EQ(batches, 1);
    EXPECT_EQ(outcome.reports, 3);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{"line 1: longer than 4096 characters"});

    std::istringstream many(Repeat("7E 55 zz", 1000));
    const ReadOutcome flood = ReadReportStream(many, [](const ReportBatch&) {});
    // The count goes on for all 1000 bad lines while the kept texts stop at the limit, so a file
    // of rubbish can't use up memory.
    EXPECT_EQ(flood.errorCount, 1000);
    EXPECT_EQ(flood.errors.size(), kMaxErrorsKept);
    EXPECT_EQ(flood.reports, 0);
}

TEST(RenderPictures, SizesNeverBelowThePicture) {
    const size_t snr = RowOf(talvex::views::kSnrPictureFile);
    const size_t channel = RowOf(talvex::views::kChannelPictureFile);
    const size_t pa = RowOf(talvex::views::kPaPictureFile);
    const ReportInput input = Read(Repeat(kExample, 12));
    RenderOptions options;
    std::vector<QImage> pictures = RenderPictures(input.batches, options);
    ASSERT_EQ(pictures.size(), talvex::views::ViewTable().size());
    const ViewSet views;
    // Without a requested size the pictures take the client size of the live windows.
    EXPECT_EQ(pictures[snr].size(), views.WindowClientSize(snr));
    EXPECT_EQ(pictures[pa].size(), views.WindowClientSize(pa));
    EXPECT_EQ(views.WindowClientSize(channel), views.WindowClientSize(pa));
    // The frame ends in column 1035, so 1036 columns are the least that show it. Below the SNR
    // plot, which ends in row 205, there must be room for the text.
    EXPECT_GE(views.WindowClientSize(snr).width(), 1036);
    EXPECT_GE(views.WindowClientSize(snr).height(), 207 + 10);

    // Smaller than the plot in both directions. The request must be raised to the least size that
    // fits, not cut the picture off.
    options.size = QSize(300, 50);
    options.cursor = QPoint(40, 60);
    pictures = RenderPictures(input.batches, options);
    EXPECT_EQ(pictures[channel].width(), 1036);
    EXPECT_GT(pictures[channel].height(), 107);
    EXPECT_GT(pictures[snr].height(), 207);
    // Column 700 is far from the cursor's column 40, so red here can only come from the horizontal
    // line at row 60.
    EXPECT_EQ(pictures[pa].pixel(700, 60), qRgb(255, 0, 0)) << "the cross-hair's row";

    options.size = QSize(1300, 400);
    pictures = RenderPictures(input.batches, options);
    // A size with room to spare is taken exactly, for the high and the low view alike.
    EXPECT_EQ(pictures[snr].size(), QSize(1300, 400));
    EXPECT_EQ(pictures[pa].size(), QSize(1300, 400));
}
