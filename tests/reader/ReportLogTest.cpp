// The report log: rows as talvexctl monitor and the window write them, read back as
// talvex-render reads them, and the writer's failure handling.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>

#ifdef __linux__
#include <sys/resource.h>

#include <csignal>
#endif

#include "ReportLog.h"

namespace talvex::reportlog {
namespace {

// The example report: channel 1, B20 25, PA 45, noise 310, signal 1241, SL 16, counters
// 100 / 95 UIDs / 98 SOF / 2 SOF errors / 1 collision; PA shown signed.
ReportSample ExampleSample() {
    ReportSample s;
    s.timestamp = "2026-12-22T00:10:08.123Z";
    s.channel = 1;
    s.b20Temp = 25;
    s.paTemp = -10;
    // The eight values follow the record's member order, which is also the CSV column order. They
    // all differ, so two swapped record columns show up in the expected rows.
    s.record = {100, 98, 95, 1, 2, 310, 16, 1241};
    return s;
}

// One poll of the example report, a row for each {channel, b20Temp, paTemp}.
report::ReportBatch ExamplePoll(const std::string& timestamp,
                                std::initializer_list<std::array<int16_t, 3>> rows) {
    report::ReportBatch poll;
    poll.timestamp = timestamp;
    for (const auto& [channel, b20Temp, paTemp] : rows) {
        // The post-increment gives the row its slot and leaves count at the number of rows. The
        // rows share one record and differ only in channel and temperatures.
        const auto i = static_cast<size_t>(poll.count++);
        poll.records[i] = ExampleSample().record;
        poll.channel[i] = channel;
        poll.b20Temp[i] = b20Temp;
        poll.paTemp[i] = paTemp;
    }
    return poll;
}

TEST(ReportRow, CsvFollowsTheHeaderAndJsonUsesTheSameNames) {
    EXPECT_STREQ(kCsvHeader,
                 "timestamp,channel,b20Temp,paTemp,inventoryCount,sofOkCount,uidOkCount,"
                 "collisionCount,sofErrorCount,noise,sl,signal");
    EXPECT_EQ(FormatCsvRow(ExampleSample()),
              "2026-12-22T00:10:08.123Z,1,25,-10,100,98,95,1,2,310,16,1241");
    EXPECT_EQ(FormatJsonRow(ExampleSample()),
              R"({"timestamp":"2026-12-22T00:10:08.123Z","channel":1,"b20Temp":25,"paTemp":-10,)"
              R"("inventoryCount":100,"sofOkCount":98,"uidOkCount":95,"collisionCount":1,)"
              R"("sofErrorCount":2,"noise":310,"sl":16,"signal":1241})");
}

TEST(ReportRow, CountersKeepTheirWireBitsAndReadingsStayUnsigned) {
    ReportSample s = ExampleSample();
    // Counters are signed 32-bit values, so all bits set prints as -1, while a reading of 65535
    // keeps its unsigned value.
    s.record.inventoryCount = -1;  // FF FF FF FF on the line
    s.record.noise = 65535;
    EXPECT_EQ(FormatCsvRow(s), "2026-12-22T00:10:08.123Z,1,25,-10,-1,98,95,1,2,65535,16,1241");
}

TEST(ReportRow, TimestampIsUtcWithMilliseconds) {
    using namespace std::chrono;
    const sys_days day = year{2026} / December / 22;
    EXPECT_EQ(FormatTimestamp(day + hours{0} + minutes{10} + seconds{8} + milliseconds{123}),
              "2026-12-22T00:10:08.123Z");
    // The 999 microseconds have to be cut off, since rounding would give .001; 2000 is a leap year
    // although it is divisible by 100.
    EXPECT_EQ(FormatTimestamp(sys_days{year{2000} / February / 29} + microseconds{999}),
              "2000-02-29T00:00:00.000Z");
}

// Samples are compared through their text: a parsed row is formatted again and must match. An
// empty string from the parser means success.
TEST(ReportRow, EveryRowReadsBackAsWritten) {
    ReportSample extremes = ExampleSample();
    extremes.channel = -32768;
    extremes.b20Temp = 32767;
    // The first two counters take the ends of the signed 32-bit range; 4000000000 exceeds
    // INT32_MAX, so a reading parsed as signed would fail here.
    extremes.record = {INT32_MIN, INT32_MAX, -1, 0, 7, 0, UINT32_MAX, 4000000000u};
    for (const ReportSample& sample : {ExampleSample(), extremes}) {
        ReportSample csv;
        ASSERT_EQ(ParseCsvRow(FormatCsvRow(sample), &csv), "");
        EXPECT_EQ(FormatCsvRow(csv), FormatCsvRow(sample));
        ReportSample json;
        ASSERT_EQ(ParseJsonRow(FormatJsonRow(sample), &json), "");
        EXPECT_EQ(FormatJsonRow(json), FormatJsonRow(sample));
    }
}

TEST(ReportRow, BadRowsSayWhatIsWrongAndLeaveTheSampleAlone) {
    struct Case {
        const char* line;
        bool json;
        const char* reason;
    };
    // The JSON rows with a repeated or unknown name also lack other names, yet the repeated or
    // unknown one is the reason expected. Where several are merely missing, the first in column
    // order is reported: b20Temp comes right after channel.
    const Case cases[] = {
        {"t,1,25,-10,100,98,95,1,2,310,16", false, "expected 12 fields, found 11"},
        {"t,1,25,-10,100,98,95,1,2,310,16,1241,9", false, "expected 12 fields, found 13"},
        {"t,40000,25,-10,100,98,95,1,2,310,16,1241", false,
         "field channel is not a number in range"},
        {"t,1,25,-10,100,98,95,1,2,-1,16,1241", false, "field noise is not a number in range"},
        {"t,1,25,-10,100,98,95,1,2,310,16,12x", false, "field signal is not a number in range"},
        {"t,1,25,-10,100,98,95,1,2,310,,1241", false, "field sl is not a number in range"},
        {R"({"timestamp":"t","channel":1})", true, "missing \"b20Temp\""},
        {R"({"timestamp":"t","channel":1,"channel":2})", true, "\"channel\" given twice"},
        {R"({"timestamp":"t","colour":1})", true, "unknown name \"colour\""},
        {R"({"timestamp":5})", true, "timestamp is not a string"},
        {R"([1,2])", true, "not a JSON object"},
        {R"({"timestamp":"t",})", true, "not a JSON object of the report log"},
    };
    for (const Case& c : cases) {
        // The sample starts with the example's values while the CSV rows begin with timestamp t,
        // so a parser that stored fields as it read them would be caught by the comparison below.
        ReportSample sample = ExampleSample();
        const std::string reason =
            c.json ? ParseJsonRow(c.line, &sample) : ParseCsvRow(c.line, &sample);
        EXPECT_EQ(reason, c.reason) << c.line;
        EXPECT_EQ(FormatCsvRow(sample), FormatCsvRow(ExampleSample())) << c.line;
    }
}

TEST(ReportRow, JsonAcceptsBlanksAndAnyOrder) {
    ReportSample sample;
    const std::string reordered =
        R"( { "signal" : 1241, "sl":16, "noise":310, "sofErrorCount":2, "collisionCount":1,)"
        R"( "uidOkCount":95, "sofOkCount":98, "inventoryCount":100, "paTemp":-10,)"
        R"( "b20Temp":25, "channel":1, "timestamp":"2026-12-22T00:10:08.123Z" } )";
    ASSERT_EQ(ParseJsonRow(reordered, &sample), "");
    EXPECT_EQ(FormatJsonRow(sample), FormatJsonRow(ExampleSample()));
}

TEST(ReportLogWriter, WritesHeaderOnceAndEachPollFlushed) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ReportLogWriter writer(file, RowFormat::Csv);
    const report::ReportBatch poll = ExamplePoll("T1", {{1, 25, -10}, {2, 26, 7}});
    EXPECT_TRUE(writer.WriteHeader());
    EXPECT_TRUE(writer.WritePoll(poll, 2));
    // The second argument limits the rows taken from the batch, which may hold fewer: 0 writes
    // nothing, and 5 with a count of 1 writes one row.
    EXPECT_TRUE(writer.WritePoll(ExamplePoll("T2", {{1, 25, -10}}), 0));
    EXPECT_TRUE(writer.WritePoll(ExamplePoll("T3", {{3, 27, 8}}), 5));  // no row past its count
    std::rewind(file);
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    // The test closes the stream itself while writer is still in scope, so the writer's destructor
    // must not use it.
    std::fclose(file);
    EXPECT_EQ(std::string(text, n), std::string(kCsvHeader) +
                                        "\nT1,1,25,-10,100,98,95,1,2,310,16,1241\n"
                                        "T1,2,26,7,100,98,95,1,2,310,16,1241\n"
                                        "T3,3,27,8,100,98,95,1,2,310,16,1241\n");
}

#ifdef __linux__
TEST(ReportLogWriter, AFailedWriteIsRememberedWithItsErrorAndStopsWriting) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    ReportLogWriter writer(full, RowFormat::JsonLines);
    const report::ReportBatch poll = ExamplePoll("T", {{1, 25, -10}});
    EXPECT_TRUE(writer.WriteHeader());  // JSON lines have none
    // One row fits in the stdio buffer, so the error can show up here only if WritePoll pushes the
    // buffer out; otherwise it would wait until fclose.
    EXPECT_FALSE(writer.WritePoll(poll, 1));
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(writer.ErrorNumber(), ENOSPC);
    EXPECT_FALSE(writer.WritePoll(poll, 1));
    EXPECT_EQ(writer.RowsWritten(), 0u) << "nothing reached the device";
    std::fclose(full);
}

// The file size limit (ulimit -f) for this process while it lives; writes past it fail with
// EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignoring the signal comes before lowering the limit, since the default action of SIGXFSZ
        // ends the process.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        // Only the soft limit is lowered; an unprivileged process may raise it again up to the
        // hard limit, which the destructor depends on.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

  private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

TEST(ReportLogWriter, AWriteCutShortLeavesOnlyWholeRowsAndCountsThem) {
    // For CSV the header takes 115 bytes and a poll 176, so five polls end at 995 and the sixth
    // crosses the limit in its first row. For JSON lines a poll takes 605 bytes: the second one's
    // first row ends at 808 and its second would end at 1009.
    constexpr rlim_t kLimit = 1000;  // bytes: a few polls, then a row cut in the middle
    for (const RowFormat format : {RowFormat::Csv, RowFormat::JsonLines}) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        const report::ReportBatch threeRows =
            ExamplePoll(ExampleSample().timestamp, {{1, 25, -10}, {2, 26, 7}, {3, 27, 8}});
        ReportLogWriter writer(file, format);
        uint64_t rowsByPoll = 0;
        {
            // The inner block lifts the limit before the checks, as it covers each regular file
            // the process writes, including test output sent to a file.
            const FileSizeLimit limit(kLimit);
            ASSERT_TRUE(writer.WriteHeader());
            for (int poll = 0; poll < 100 && !writer.Failed(); ++poll) {
                writer.WritePoll(threeRows, 3);
                // Added for the failing poll too, since some of its rows may have been written
                // whole before the cut.
                rowsByPoll += writer.LastPollRows();
            }
        }
        ASSERT_TRUE(writer.Failed());
        EXPECT_EQ(writer.ErrorNumber(), EFBIG);
        EXPECT_EQ(writer.RowsWritten(), rowsByPoll);

        std::rewind(file);
        // Twice the limit, so that a file grown too long shows in the size check instead of being
        // truncated by the read.
        std::string text(2 * kLimit, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        ASSERT_FALSE(text.empty());
        EXPECT_LE(text.size(), kLimit);
        EXPECT_EQ(text.back(), '\n') << "a cut row was left at the end";
        std::istringstream lines(text);
        std::string line;
        // The header is taken off first so that the loop below counts data rows, as RowsWritten
        // does.
        if (format == RowFormat::Csv) {
            std::getline(lines, line);
            EXPECT_EQ(line, kCsvHeader);
        }
        uint64_t rows = 0;
        for (; std::getline(lines, line); ++rows) {
            ReportSample back;
            EXPECT_EQ(
                format == RowFormat::Csv ? ParseCsvRow(line, &back) : ParseJsonRow(line, &back),
                "");
        }
        EXPECT_EQ(rows, writer.RowsWritten()) << "rows counted must be the rows in the file";
    }
}
#endif

}  // namespace
}  // namespace talvex::reportlog
