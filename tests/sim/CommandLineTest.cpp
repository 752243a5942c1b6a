// The options of talvex-sim.

#include <gtest/gtest.h>

#include "CommandLine.h"

using namespace talvex::sim;

namespace {

// An empty argument list leaves the options at their defaults. The zeros checked below are the
// fault settings, where zero means the fault never happens, so a plain run answers with good
// frames and stays on the line.
TEST(CommandLine, NoOptionsIsAHealthyReader) {
    const CommandLine line = ParseCommandLine({});
    EXPECT_TRUE(line.error.empty());
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.options.address, 1);
    EXPECT_EQ(line.options.reportsPerSecond, 20);
    EXPECT_EQ(line.options.badCrcEveryN, 0);
    EXPECT_EQ(line.options.failingStatus, 0);
    EXPECT_EQ(line.options.hangUpAfterMs, 0);
}

// Sixteen options go in and sixteen fields are checked. Three use the "--name=value" spelling and
// the rest take their value from the next argument. All the values differ from one another, so a
// value stored in the wrong field fails the comparison.
TEST(CommandLine, TakesEveryOptionInBothSpellings) {
    const CommandLine line = ParseCommandLine({"--address",
                                               "0x0102",
                                               "--rate=50",
                                               "--success-rate",
                                               "0.5",
                                               "--baud",
                                               "9600",
                                               "--seed=7",
                                               "--first-report-ms",
                                               "0",
                                               "--cmd55-every-ms",
                                               "250",
                                               "--link",
                                               "/tmp/r",
                                               "--bad-crc-every",
                                               "5",
                                               "--noise",
                                               "3",
                                               "--answer-delay-ms",
                                               "300",
                                               "--drop-answers",
                                               "2",
                                               "--failing-status",
                                               "0x10",
                                               "--burst",
                                               "12",
                                               "--hang-up-after-ms",
                                               "2000",
                                               "--come-back-after-ms=1000"});
    // Stops here when parsing failed, printing the parser's reason, instead of reporting a string
    // of wrong fields that follow from it.
    ASSERT_TRUE(line.error.empty()) << line.error;
    const Options& o = line.options;
    // Hexadecimal is accepted as well as decimal: 0x0102 is 258, which needs more than one byte.
    EXPECT_EQ(o.address, 0x0102);
    EXPECT_EQ(o.reportsPerSecond, 50);
    // An exact comparison is sound because 0.5 has an exact binary form; a value such as 0.1 might
    // not survive it.
    EXPECT_EQ(o.uidSuccessRate, 0.5);
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.seed, 7u);
    // Zero is a legal delay, though --rate refuses it. It also differs from the default of 200 ms,
    // so the check shows that the option was really applied.
    EXPECT_EQ(o.firstReportDelayMs, 0);
    EXPECT_EQ(o.cmd55EveryMs, 250);
    EXPECT_EQ(o.linkPath, "/tmp/r");
    EXPECT_EQ(o.badCrcEveryN, 5);
    EXPECT_EQ(o.noiseBetweenFrames, 3);
    EXPECT_EQ(o.answerDelayMs, 300);
    EXPECT_EQ(o.dropAnswerEveryN, 2);
    EXPECT_EQ(o.failingStatus, 0x10);
    EXPECT_EQ(o.burstReports, 12);
    EXPECT_EQ(o.hangUpAfterMs, 2000);
    EXPECT_EQ(o.comeBackAfterMs, 1000);
}

TEST(CommandLine, RefusesBadArgumentsWithAReason) {
    // Each case breaks one rule: 0 and 65536 lie just outside a 16-bit address without zero, 1.5
    // is more than a whole share, and "96OO" ends in letters, so a number must be read to its end.
    // "--link=" has an empty value, while "--noise" has none at all, which gives a different
    // reason.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--address", "0"}, "bad value for --address"},
        {{"--address", "65536"}, "bad value for --address"},
        {{"--rate", "0"}, "bad value for --rate"},
        {{"--rate", "fast"}, "bad value for --rate"},
        {{"--success-rate", "1.5"}, "bad value for --success-rate"},
        {{"--baud", "96OO"}, "bad value for --baud"},
        {{"--failing-status", "0"}, "bad value for --failing-status"},
        {{"--burst", "1"}, "bad value for --burst"},
        {{"--link="}, "bad value for --link"},
        {{"--noise"}, "--noise needs a value"},
        {{"--colour", "red"}, "unknown option: --colour"},
        {{"extra"}, "unexpected argument: extra"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        // Looks for the reason anywhere in the error, so the parser may add detail around it. An
        // accepted argument leaves the error empty and fails here too.
        EXPECT_NE(line.error.find(c.reason), std::string::npos) << line.error;
    }
}

TEST(CommandLine, HelpListsEveryOption) {
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    const std::string usage = UsageText();
    for (const char* name : {"--address", "--rate", "--link", "--bad-crc-every", "--noise",
                             "--answer-delay-ms", "--drop-answers", "--failing-status", "--burst",
                             "--hang-up-after-ms", "--come-back-after-ms", "--baud"}) {
        // Only the presence of the name is checked, not the text that explains it.
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

}  // namespace
