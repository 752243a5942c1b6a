// talvexctl end to end: the program, run as a child process, against the simulated reader on a
// pseudo-terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PtyServer.h"

namespace talvex::cli::test {
namespace {

using namespace std::chrono_literals;
using talvex::testing::ChildExit;
using talvex::testing::ChildProcess;
using talvex::testing::RunToEnd;

// Generous: the machine may be loaded; a command takes about 100 ms, a silent one 250 ms.
constexpr auto kCommandTimeout = 20s;

// The window's start and stop sequences as the simulator receives them (reader 1).
using Frame = std::vector<uint8_t>;
// Runs the built talvexctl as a child process and judges it by exit status, standard output,
// standard error and the requests the simulated reader received. Serve starts a simulator and
// renews the device path that Command puts into the arguments, so it has to run before the command
// meant for it. Talk and Line block until the child ends. Tests that signal a monitor, close its
// output or hang up its line start a ChildProcess instead and wait for some output first. The
// frames here are the expected request log.
const Frame kConfigSystem1 = {0x7E, 0x55, 0x0E, 0x00, 0x00, 0x01, 0x00, 0xF4, 0x00,
                              0x02, 0x01, 0x00, 0x17, 0x01, 0x01, 0xDC, 0x84};
const Frame kConfigSystem0 = {0x7E, 0x55, 0x0E, 0x00, 0x00, 0x01, 0x00, 0xF4, 0x00,
                              0x02, 0x01, 0x00, 0x07, 0x01, 0x01, 0x49, 0x01};
const Frame kRfReset = {0x7E, 0x55, 0x0A, 0x00, 0x00, 0x01, 0x00,
                        0xF0, 0x00, 0x02, 0x00, 0x67, 0x15};
const Frame kRunTest1 = {0x7E, 0x55, 0x09, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x01, 0x00, 0x0C};
const Frame kRunTest0 = {0x7E, 0x55, 0x09, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00, 0x89, 0x1D};
// The first three frames start a test and the last three stop it; the RF reset occurs in both
// halves. This vector copies the frames while the program's globals are initialised from top to
// bottom, so it has to stay below them.
const std::vector<Frame> kStartAndStop = {kConfigSystem1, kRfReset,       kRunTest1,
                                          kRunTest0,      kConfigSystem0, kRfReset};

class Talvexctl : public ::testing::Test {
  protected:
    void SetUp() override { Serve({}); }
    // Replaces the simulator, so a test can call it again in a loop to begin each round with a
    // request log of its own. It returns void because ASSERT_TRUE needs that.
    void Serve(const sim::Options& options) {
        if (m_server) m_server->Stop();
        m_server = std::make_unique<sim::PtyServer>(options);
        ASSERT_TRUE(m_server->Start());
        // Each simulator may get another device, so the path is read anew after every start.
        m_port = m_server->DevicePath();
    }
    void TearDown() override {
        if (m_server) m_server->Stop();
    }

    std::vector<std::string> Command(std::vector<std::string> args) const {
        // The port comes first and the test's words follow, so args may begin with further options
        // such as --address or --json before the command's name.
        std::vector<std::string> argv = {TALVEXCTL_PATH, "--port", m_port};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    ChildExit Talk(std::vector<std::string> args) const {
        return RunToEnd(Command(std::move(args)), kCommandTimeout);
    }
    // The one line a command printed, without its newline.
    std::string Line(std::vector<std::string> args) const {
        // A failed status is reported together with the child's error text, but the test goes on,
        // so callers check the returned text as well.
        const ChildExit r = Talk(std::move(args));
        EXPECT_EQ(r.status, 0) << r.err;
        // back() must not be called on an empty string, hence the substitute character, which then
        // fails the comparison.
        EXPECT_EQ(r.out.empty() ? '\0' : r.out.back(), '\n');
        return r.out.substr(0, r.out.find('\n'));
    }

    std::unique_ptr<sim::PtyServer> m_server;
    std::string m_port;
};

// One run of the program and all that is expected of it, so that a test is a table of runs.
struct Row {
    std::vector<std::string> args;
    // Across these tests 0 stands for success, 1 for no accepted answer or a vanished device, 2
    // for a usage error, 3 for a port that cannot be opened and 4 for a refusal by the reader.
    int exitStatus;
    const char* outPattern;  // the whole standard output, a regular expression
    const char* errPart;     // a piece of standard error ("" when it must be empty)
};

// Joins the arguments into one string first, so that each failure message tells which row of a
// table it belongs to.
void ExpectRow(const Row& row, const ChildExit& r) {
    std::string command;
    for (const std::string& a : row.args) command += a + " ";
    EXPECT_FALSE(r.timedOut) << command;
    EXPECT_EQ(r.status, row.exitStatus) << command << "\n" << r.out << r.err;
    // regex_match has to cover the whole text, so an empty pattern demands that nothing was
    // printed, and each pattern must include the final newline.
    EXPECT_TRUE(std::regex_match(r.out, std::regex(row.outPattern))) << command << "\n" << r.out;
    if (*row.errPart == '\0') {
        EXPECT_EQ(r.err, "") << command;
    } else {
        EXPECT_NE(r.err.find(row.errPart), std::string::npos) << command << "\n" << r.err;
    }
}

TEST_F(Talvexctl, CommandsPrintTheirOutcomeAndExitByIt) {
    // The rows run in this order against one simulator. Both get-alarm rows expect the 2, 80 and
    // 180 that the set-alarm row before them sends, so keep them behind it. Results are matched as
    // \d+ where only success matters.
    const Row rows[] = {
        {{"run-test", "1"}, 0, R"(run-test: ok, result \d+\n)", ""},
        {{"run-test", "0"}, 0, R"(run-test: ok, result \d+\n)", ""},
        {{"config-system", "0x1"}, 0, R"(config-system: ok, result \d+\n)", ""},
        {{"control-rf", "2"}, 0, R"(control-rf: ok, result \d+\n)", ""},
        {{"set-alarm", "2", "80", "180"}, 0, R"(set-alarm: ok, result \d+\n)", ""},
        {{"get-alarm"},
         0,
         R"(get-alarm: ok, result \d+: channelSelection 2, b20Alarm 80, paAlarm 180\n)",
         ""},
        {{"--json", "get-alarm"},
         0,
         R"(\{"command":"get-alarm","result":\d+,"channelSelection":2,"b20Alarm":80,"paAlarm":180\}\n)",
         ""},
        {{"set-mod-depth", "1"}, 0, R"(set-mod-depth: ok, result \d+\n)", ""},
        {{"set-timing", "2", "500"}, 0, R"(set-timing: ok, result \d+\n)", ""},
        {{"control-antenna", "1", "000110000000"}, 0, R"(control-antenna: ok, result \d+\n)", ""},
        {{"select-antenna", "8", "0"},
         0,
         R"(select-antenna: ok, result \d+, answer status 0x00\n)",
         ""},
        {{"probe-f5"}, 0, R"(probe-f5: ok, result \d+: noAnswer 0\n)", ""},
        {{"--json", "get-f5-status"},
         0,
         R"(\{"command":"get-f5-status","result":\d+,"status":\d+\}\n)",
         ""},
        {{"config-system12"}, 0, R"(config-system12: ok, result \d+\n)", ""},
        {{"config-system02"}, 0, R"(config-system02: ok, result \d+\n)", ""},
        {{"send-data-block", "1", "2", "3", "4", "5", "00FF"},
         0,
         R"(send-data-block: ok, result \d+\n)",
         ""},
        // Reader 2 is not on the line: no answer is accepted.
        // Standard error says what to check.
        {{"--address", "2", "run-test", "1"},
         1,
         R"(run-test: failed, result 0 \(no accepted answer\)\n)",
         "talvexctl: run-test: nothing came back: check the reader address (--address, 2 here)"},
        {{"--address", "2", "--json", "probe-f5"},
         1,
         R"(\{"command":"probe-f5","result":0,"noAnswer":1\}\n)",
         "probe-f5: nothing came back"},
        // Usage errors name the argument and its accepted form; the port is not touched.
        {{"set-timing", "256", "500"},
         2,
         "",
         "FWT: '256' is not a number 0 to 255 (decimal or 0x-hex)"},
        {{"run-test", "2"}, 2, "", "START: '2' is not a number 0 to 1"},
        {{"run-test"}, 2, "", "missing argument START"},
        {{"run-test", "1", "1"}, 2, "", "unexpected argument '1'"},
        {{"set-alarm", "1", "0x", "3"}, 2, "", "B20ALARM: '0x' is not"},
        {{"control-antenna", "1", "000110"},
         2,
         "",
         "PATTERN: '000110' is not 6 bytes as 12 hex digits without separators"},
        {{"read-blocks", "0", "1", "E0:04:01:00:12:34:56:78"}, 2, "", "UID: 'E0:04:01"},
        {{"write-blocks", "0", "2", "11223344", "E004010012345678"},
         2,
         "",
         "DATA: expected 8 bytes"},
        {{"card-read-value", "4", "11223344", "0", "FFFFFFFFFF"}, 2, "", "KEY: 'FFFFFFFFFF'"},
        {{"listen-cmd55", "0"}, 2, "", "SLOTS: '0' is not a number 1 to 65535"},
        {{"frobnicate"}, 2, "", "unknown command 'frobnicate'"},
        {{"--address", "65536", "run-test", "1"},
         2,
         "",
         "--address: '65536' is not a number 0 to 65535"},
        {{"--speed", "9600", "run-test", "1"}, 2, "", "unknown option '--speed'"},
        {{"monitor", "--count", "0"}, 2, "", "--count: '0' is not a number 1 to 4294967295"},
    };
    for (const Row& row : rows) ExpectRow(row, Talk(row.args));
}

TEST_F(Talvexctl, ValuesTheRequestCannotCarryAreUsageErrorsAndNothingIsSent) {
    // Each value lies just outside what its request can hold, for instance 16 for a mode of 0 to
    // 15, or 61 blocks where 60 is the limit. The rows with "00" as data give far too few bytes as
    // well, yet the message has to be about COUNT.
    const Row rows[] = {
        {{"set-alarm", "0", "45", "256"}, 2, "", "PAALARM: '256' is not a number 0 to 255"},
        {{"set-alarm", "0", "45", "300"}, 2, "", "PAALARM: '300' is not a number 0 to 255"},
        {{"set-alarm", "0", "-1", "80"}, 2, "", "B20ALARM: '-1' is not a number 0 to 255"},
        {{"set-alarm", "256", "45", "80"}, 2, "", "CHANNEL: '256' is not a number 0 to 255"},
        {{"config-system", "16"}, 2, "", "MODE: '16' is not a number 0 to 15"},
        {{"control-rf", "-1"}, 2, "", "ACTION: '-1' is not a number 0 to 255"},
        {{"set-mod-depth", "256"}, 2, "", "DEPTH: '256' is not a number 0 to 255"},
        {{"set-timing", "2", "65536"}, 2, "", "NRT: '65536' is not a number 0 to 65535"},
        {{"control-antenna", "256", "000110000000"}, 2, "", "MODE: '256' is not a number 0 to 255"},
        {{"select-antenna", "248", "0"}, 2, "", "COUNT: '248' is not a number 0 to 247"},
        {{"select-antenna", "8", "256"}, 2, "", "INDEX: '256' is not a number 0 to 255"},
        {{"read-blocks", "0", "61", "E004010012345678"},
         2,
         "",
         "COUNT: '61' is not a number 0 to 60"},
        {{"write-blocks", "0", "60", "00", "E004010012345678"},
         2,
         "",
         "COUNT: '60' is not a number 0 to 59"},
        {{"card-write-blocks", "4", "15", "00", "11223344", "0", "FFFFFFFFFFFF"},
         2,
         "",
         "COUNT: '15' is not a number 0 to 14"},
        {{"--baud", "fast", "get-alarm"},
         2,
         "",
         "--baud: 'fast' is not a baud rate (a whole number of bits per second above 0"},
        {{"--baud", "0", "get-alarm"}, 2, "", "--baud: '0' is not a baud rate"},
        {{"--baud", "-5", "get-alarm"}, 2, "", "--baud: '-5' is not a baud rate"},
        {{"--baud", "0x2580", "get-alarm"}, 2, "", "--baud: '0x2580' is not a baud rate"},
    };
    for (const Row& row : rows) ExpectRow(row, Talk(row.args));
    // Has to stand before the set-alarm below, which does reach the reader. That last run shows
    // that the limits themselves, 255 and 0, and a numeric baud rate are accepted.
    EXPECT_TRUE(m_server->ReceivedRequests().empty());
    ExpectRow({{"--baud", "115200", "set-alarm", "0", "255", "0"},
               0,
               R"(set-alarm: ok, result \d+\n)",
               ""},
              Talk({"--baud", "115200", "set-alarm", "0", "255", "0"}));
}

TEST_F(Talvexctl, HelpNamesWhatTheValuesMeanAndShowsOneCommandWithAnExample) {
    // None of the help runs is given a port, so help has to work without one.
    const ChildExit all = RunToEnd({TALVEXCTL_PATH, "--help"}, kCommandTimeout);
    EXPECT_EQ(all.status, 0);
    for (const char* part :
         {"START      0 to 1: 1 starts a test, 0 stops it",
          "ACTION     0 to 255: 0 off, 1 on, 2 reset", "DEPTH      0 to 255: 0 is 100 %, 1 is 10 %",
          "the window allows FWT 1 to 255 and NRT 500 to 7000", "INDEX 0 to 19, INDEX below COUNT",
          "KEYTYPE", "PATTERN", "4 the reader refused (answer status not 0x00)", "monitor ["}) {
        EXPECT_NE(all.out.find(part), std::string::npos) << part;
    }
    const ChildExit one = RunToEnd({TALVEXCTL_PATH, "help", "set-timing"}, kCommandTimeout);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out,
              "usage: talvexctl --port PORT [options] set-timing FWT NRT\n"
              "  FWT        0 to 255: frame waiting time in milliseconds\n"
              "  NRT        0 to 65535: in microseconds\n"
              "  (not enforced here: the window allows FWT 1 to 255 and NRT 500 to 7000)\n"
              "example: talvexctl --port /dev/ttyUSB0 set-timing 2 500\n");
    // Both ways of asking for help on a command must print the same text to the byte.
    EXPECT_EQ(RunToEnd({TALVEXCTL_PATH, "set-timing", "--help"}, kCommandTimeout).out, one.out);
    const ChildExit monitor = RunToEnd({TALVEXCTL_PATH, "help", "monitor"}, kCommandTimeout);
    EXPECT_EQ(monitor.status, 0);
    EXPECT_NE(monitor.out.find("--reconnect"), std::string::npos) << monitor.out;
    EXPECT_NE(monitor.out.find("example: talvexctl"), std::string::npos) << monitor.out;
    ExpectRow({{"help", "frobnicate"}, 2, "", "help: unknown command 'frobnicate'"},
              RunToEnd({TALVEXCTL_PATH, "help", "frobnicate"}, kCommandTimeout));
    EXPECT_TRUE(m_server->ReceivedRequests().empty());
}

TEST_F(Talvexctl, ARefusedCommandShowsItsStatusAndExitsFour) {
    sim::Options options;
    // Makes the simulator answer with status 5, so the outcome depends on whether an operation
    // examines the status: tag-cmd25 exits with 4, while set-alarm still reports ok.
    options.failingStatus = 5;
    Serve(options);
    const Row rows[] = {
        {{"tag-cmd25", "E004010012345678"},
         4,
         R"(tag-cmd25: refused, result 0, answer status 0x05\n)",
         ""},
        {{"--json", "read-blocks", "0", "2", "E004010012345678"},
         4,
         R"(\{"command":"read-blocks","result":0,"answerStatus":5\}\n)",
         ""},
        // The operation itself passes over an answer whose status failed.
        {{"select-antenna", "8", "0"},
         4,
         R"(select-antenna: refused, result 0, answer status 0x05\n)",
         ""},
        // SetAlarm accepts any answer with marker and code: it examines no status.
        {{"set-alarm", "0", "45", "80"}, 0, R"(set-alarm: ok, result 14\n)", ""},
    };
    for (const Row& row : rows) ExpectRow(row, Talk(row.args));

    // A fresh simulator, so that the log compared below holds the monitor's requests and not those
    // of the table.
    Serve(options);
    const ChildExit monitor = Talk({"monitor", "--count", "1"});
    EXPECT_EQ(monitor.status, 4);
    // Not even the CSV header may appear when the start was refused.
    EXPECT_EQ(monitor.out, "");
    EXPECT_EQ(monitor.err,
              "talvexctl: monitor: the reader refused config-system 1 (answer status 0x05)\n");
    // A refusal does not cut the sequence short: the reader still receives all six requests. A
    // missing answer is treated differently and ends the sequence at the step that failed.
    EXPECT_EQ(m_server->ReceivedRequests(), kStartAndStop);
}

TEST_F(Talvexctl, PortErrorsNameThePortAndTheReason) {
    // The two ports fail for different reasons: the first does not exist, while /dev/null exists
    // but is no terminal.
    const Row rows[] = {
        {{"--port", "/nonexistent/ttyX", "run-test", "1"},
         3,
         "",
         "cannot open port /nonexistent/ttyX at 38400 baud: No such file or directory"},
        {{"--port", "/dev/null", "monitor"}, 3, "", "cannot open port /dev/null"},
    };
    for (const Row& row : rows) {
        // Built by hand because Command would add the simulator's port in front of the one under
        // test.
        std::vector<std::string> argv = {TALVEXCTL_PATH};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        ExpectRow(row, RunToEnd(argv, kCommandTimeout));
    }
    // A port that a running monitor holds.
    ChildProcess monitor(Command({"monitor"}));
    // The first output shows that the monitor has got past opening the port; without this wait,
    // get-alarm might open it first.
    ASSERT_TRUE(monitor.ReadUntil([](const std::string& out) { return !out.empty(); }, 20s));
    // errPart points into a temporary string that lives until this whole statement ends. Moving
    // the Row into a variable of its own would leave the pointer dangling.
    ExpectRow({{"get-alarm"}, 3, "", ("cannot open port " + m_port + " at 38400 baud: ").c_str()},
              Talk({"get-alarm"}));
    EXPECT_NE(Talk({"get-alarm"}).err.find("(is another program using the port?)"),
              std::string::npos);
    // An interrupt is a normal way to end a monitor, hence status 0 below.
    monitor.Signal(SIGINT);
    EXPECT_EQ(monitor.Wait(kCommandTimeout).status, 0);

    const ChildExit noPort = RunToEnd({TALVEXCTL_PATH, "run-test", "1"}, kCommandTimeout);
    EXPECT_EQ(noPort.status, 2);
    EXPECT_NE(noPort.err.find("missing --port PORT"), std::string::npos) << noPort.err;
}

// The settings a terminal program would leave on a line: cooked, echoing, 9600 baud.
termios CookedLine(int fd) {
    termios tio{};
    // Starts from the present settings, so that flags not named here keep valid values.
    tcgetattr(fd, &tio);
    tio.c_iflag |= ICRNL | IXON;
    tio.c_oflag |= OPOST;
    tio.c_lflag |= ICANON | ECHO | ISIG;
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tcsetattr(fd, TCSANOW, &tio);
    // Read back because tcsetattr reports success even if only part of the request took effect.
    // The later comparison needs what the line really holds.
    tcgetattr(fd, &tio);
    return tio;
}

TEST_F(Talvexctl, TheLineIsLeftAsFound) {
    const int fd = open(m_port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << m_port;
    const termios before = CookedLine(fd);
    // One short command and one monitor, both at 115200 baud, so a speed that was not put back
    // would differ from the 9600 set above.
    const std::vector<std::vector<std::string>> runs = {
        {"--baud", "115200", "get-alarm"},
        {"--baud", "115200", "monitor", "--count", "3", "--quiet"},
    };
    for (const auto& args : runs) {
        EXPECT_EQ(Talk(args).status, 0) << args.back();
        termios after{};
        ASSERT_EQ(tcgetattr(fd, &after), 0);
        EXPECT_EQ(after.c_iflag, before.c_iflag) << args.back();
        EXPECT_EQ(after.c_oflag, before.c_oflag) << args.back();
        EXPECT_EQ(after.c_lflag, before.c_lflag) << args.back();
        // Flags and speed are compared one by one, so a failure shows which part of the settings
        // was left changed.
        EXPECT_EQ(after.c_cflag, before.c_cflag) << args.back();
        EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before)) << args.back();
    }
    close(fd);
}

// The first UID an inventory lists, as the caller holds it.
std::string FirstHex(const std::string& line, const std::string& listName) {
    std::smatch m;
    // For "uids [E004010012345678 0102]" and the name uids, the group catches E004010012345678, as
    // the blank ends the run of hex digits. An empty list does not match and gives an empty
    // string, which the callers catch by its size.
    const std::regex first(listName + R"( \[([0-9A-F]+))");
    return std::regex_search(line, m, first) ? m[1].str() : std::string();
}

TEST_F(Talvexctl, TagBlocksWrittenAreReadBack) {
    const std::string uid = FirstHex(Line({"inventory"}), "uids");
    // 16 hex digits are the 8 bytes of a UID. The test stops here if there is none, since each
    // later command needs it.
    ASSERT_EQ(uid.size(), 16u) << "no tag in the inventory";
    // rfind with position 0 looks at the start only, so 0 means that the line begins with this
    // text. The data are 8 bytes, which fill two blocks of 4.
    EXPECT_EQ(
        Line({"write-blocks", "1", "2", "11223344A5A5A5A5", uid}).rfind("write-blocks: ok", 0), 0u);
    const std::string read = Line({"--json", "read-blocks", "1", "2", uid});
    // The status is part of this pattern because read-blocks examines one, and the data must equal
    // what was written above.
    EXPECT_TRUE(std::regex_match(
        read,
        std::regex(
            R"(\{"command":"read-blocks","result":\d+,"answerStatus":0,"data":"11223344A5A5A5A5"\})")))
        << read;
    for (const char* cmd : {"tag-cmd24", "tag-cmd26", "tag-cmd2c"}) {
        EXPECT_EQ(Line({cmd, "7", uid}).rfind(std::string(cmd) + ": ok", 0), 0u) << cmd;
    }
    for (const char* cmd : {"tag-cmd25", "tag-cmd27"}) {
        EXPECT_EQ(Line({cmd, uid}).rfind(std::string(cmd) + ": ok", 0), 0u) << cmd;
    }
}

TEST_F(Talvexctl, CardBlocksAndValuesWrittenAreReadBack) {
    const std::string card = FirstHex(Line({"list-cards"}), "cardIds");
    ASSERT_EQ(card.size(), 8u) << "no card listed";
    const std::string key = "FFFFFFFFFFFF";
    // 32 hex digits make the 16 bytes of one block, each of them 0xCC.
    const std::string block(32, 'C');
    EXPECT_EQ(Line({"card-write-blocks", "4", "1", block, card, "0", key})
                  .rfind("card-write-blocks: ok", 0),
              0u);
    // Reading must not change the block: two reads in a row print the same line.
    EXPECT_EQ(Line({"card-read-blocks", "4", "1", card, "0", key}),
              Line({"card-read-blocks", "4", "1", card, "0", key}));
    const std::string read = Line({"card-read-blocks", "4", "1", card, "0", key});
    EXPECT_NE(read.find("blockCount 1, data " + block), std::string::npos) << read;
    // Uses block 5, so the data written to block 4 stay out of it. The negative number shows that
    // the sign survives the way to the card and back.
    EXPECT_EQ(Line({"card-write-value", "5", "7", "-1000", card, "0", key})
                  .rfind("card-write-value: ok", 0),
              0u);
    const std::string value = Line({"--json", "card-read-value", "5", card, "0", key});
    // The closing brace in the searched text makes sure that the number ends there, so that -10005
    // could not pass for -1000.
    EXPECT_NE(value.find(R"("valueByte":7,"value":-1000})"), std::string::npos) << value;
    EXPECT_EQ(Line({"card-value-cmd", "1", "5", "9", "10", card, "0", key})
                  .rfind("card-value-cmd: ok", 0),
              0u);
}

TEST_F(Talvexctl, ListenCollectsTheCommand55TrafficBySlot) {
    sim::Options options;
    // One frame every 100 ms gives the listener something to collect.
    options.cmd55EveryMs = 100;
    Serve(options);
    const ChildExit r = Talk({"--json", "listen-cmd55", "4"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The slot's bytes are left open; what counts is that exactly one slot was filled and that the
    // result is 1.
    EXPECT_TRUE(std::regex_match(
        r.out,
        std::regex(R"(\{"command":"listen-cmd55","result":1,"slots":\{"1":"[0-9A-F]+"\}\}\n)")))
        << r.out;

    Serve({});  // no traffic: nothing to collect within the window
    ExpectRow({{"listen-cmd55"},
               1,
               R"(listen-cmd55: failed, result 0 \(no accepted answer\): slots \[\]\n)",
               "listen-cmd55: nothing came back"},
              Talk({"listen-cmd55"}));

    // Frames for another command than the one asked: bytes came, but no answer among them.
    sim::Options unasked;
    unasked.cmd55EveryMs = 20;
    Serve(unasked);
    // Address 2 gets no answer, but the unasked frames still arrive, so the hint begins with the
    // baud rate and not with the address. The expected text starts after the number because the
    // count of bytes varies.
    ExpectRow({{"--address", "2", "get-alarm"},
               1,
               R"(get-alarm: failed, result 0 \(no accepted answer\)\n)",
               " bytes came back, none of them an answer: check the baud rate (--baud, 38400 here"},
              Talk({"--address", "2", "get-alarm"}));
}

// Splits text into lines (each must end with a newline).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the newline and yields no extra empty line after the last one, so the number
    // of entries is the number of lines printed.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const char* const kHeader =
    "timestamp,channel,b20Temp,paTemp,inventoryCount,sofOkCount,uidOkCount,collisionCount,"
    "sofErrorCount,noise,sl,signal";
// Eleven numbers follow the timestamp, one for each further column of the header; a column added
// there has to be counted here too.
const std::regex kCsvRow(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z(,-?\d+){11})");

// The inventoryCount of a CSV row (the simulator's report sequence).
long InventoryCount(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    // Column 4, counted from 0, is inventoryCount. A row too short to have one gives -1.
    return fields.size() > 4 ? std::stol(fields[4]) : -1;
}

// Every row well formed, inventoryCount (the simulator's report sequence) counting up by one:
// no report lost between the line and the rows.
void ExpectCsvRows(const std::vector<std::string>& lines, size_t rows) {
    // The header takes one line more than the rows. On a mismatch only this helper returns, and
    // the calling test goes on.
    ASSERT_EQ(lines.size(), rows + 1);
    EXPECT_EQ(lines[0], kHeader);
    // No earlier row yet: the first one may carry any count and only sets the start for the
    // comparison.
    long previous = -1;
    for (size_t i = 1; i < lines.size(); ++i) {
        ASSERT_TRUE(std::regex_match(lines[i], kCsvRow)) << lines[i];
        const long inventory = InventoryCount(lines[i]);
        if (previous >= 0) {
            EXPECT_EQ(inventory, previous + 1) << lines[i];
        }
        previous = inventory;
    }
}

TEST_F(Talvexctl, MonitorWritesTheCountedRowsAndStopsTheTest) {
    const ChildExit r = Talk({"monitor", "--count", "20", "--format", "csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    ExpectCsvRows(Lines(r.out), 20);
    // Reaching the count must also stop the test on the reader, which the last three frames of the
    // sequence show.
    EXPECT_EQ(m_server->ReceivedRequests(), kStartAndStop);
}

// Reports that flow at once after the start answer, inside RunTest's read window, reach the
// rows: the first row is the test's first report, at 20 and at 200 reports a second.
TEST_F(Talvexctl, MonitorsFirstRowIsTheTestsFirstReport) {
    for (const double rate : {20.0, 200.0}) {
        sim::Options options;
        options.firstReportDelayMs = 0;
        options.reportsPerSecond = rate;
        Serve(options);
        // The higher baud rate leaves room for the faster round. At about 1,100 reports a second
        // for 460800 baud, 115200 carries about 275, while the default 38400 would carry about 92,
        // less than the 200 sent.
        const ChildExit r = Talk({"--baud", "115200", "monitor", "--count", "40"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ExpectCsvRows(lines, 40);
        // Guards lines[1] below, since a failed size check inside ExpectCsvRows does not end this
        // test.
        ASSERT_GT(lines.size(), 1u);
        EXPECT_EQ(InventoryCount(lines[1]), 1) << rate << " reports/s: " << lines[1];
    }
}

TEST_F(Talvexctl, MonitorJsonLinesCarryEveryField) {
    const ChildExit r = Talk({"monitor", "--count", "3", "--format", "jsonl"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Three lines for three reports: unlike CSV, this format has no header.
    ASSERT_EQ(lines.size(), 3u);
    const std::regex row(
        R"(\{"timestamp":"[0-9T:.Z-]+","channel":\d+,"b20Temp":\d+,"paTemp":-?\d+,)"
        R"("inventoryCount":-?\d+,"sofOkCount":-?\d+,"uidOkCount":-?\d+,"collisionCount":-?\d+,)"
        R"("sofErrorCount":-?\d+,"noise":\d+,"sl":\d+,"signal":\d+\})");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, row)) << line;
}

// Matches only a run without restarts or reconnects, as those would add clauses before the time.
// With regex_match it also proves that nothing else was written to standard error.
const std::regex kSummaryLine(
    R"(talvexctl: monitor: \d+ rows written, \d+ gaps \(\d+ reports missing\) in inventoryCount, )"
    R"(\d+\.\d s\n)");

size_t NewlineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(Talvexctl, MonitorEndsWithASummaryLineUnlessQuiet) {
    const ChildExit r = Talk({"monitor", "--count", "20"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_match(r.err, kSummaryLine)) << r.err;
    EXPECT_NE(r.err.find(": 20 rows written, 0 gaps (0 reports missing)"), std::string::npos)
        << r.err;
    const ChildExit quiet = Talk({"monitor", "--count", "3", "--quiet"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // The header and three rows; --quiet silences standard error alone.
    EXPECT_EQ(NewlineCount(quiet.out), 4u);
}

TEST_F(Talvexctl, InterruptedMonitorKeepsItsRowsAndSendsTheStopSequence) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A new simulator for each signal, so the log compared at the end of the round covers one
        // run only.
        Serve({});
        ChildProcess monitor(Command({"monitor"}));
        // Four newlines are the header and three rows, so the signal arrives while reports are
        // flowing.
        ASSERT_TRUE(
            monitor.ReadUntil([](const std::string& out) { return NewlineCount(out) >= 4; }, 20s));
        monitor.Signal(signal);
        const ChildExit r = monitor.Wait(kCommandTimeout);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, 0) << signal << ": " << r.err;
        // The last row must be complete and not cut off by the signal.
        EXPECT_EQ(r.out.back(), '\n');
        const std::vector<std::string> lines = Lines(r.out);
        // How many rows came before the signal is not known, so the number is taken from the
        // output itself. What this call checks is the form of the rows and that none is missing
        // between them.
        ExpectCsvRows(lines, lines.size() - 1);
        EXPECT_EQ(m_server->ReceivedRequests(), kStartAndStop) << signal;
    }
}

TEST_F(Talvexctl, MonitorEndsAfterItsDuration) {
    const auto start = std::chrono::steady_clock::now();
    const ChildExit r = Talk({"monitor", "--duration", "0.6"});
    // Only the lower bound is checked, because starting the program and stopping the test take
    // time of their own.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Two lines are the header and at least one report; at 20 reports a second the first ones
    // should arrive well within 0.6 s.
    EXPECT_GE(lines.size(), 2u) << "no report within 0.6 s at 20 reports/s";
    ExpectCsvRows(lines, lines.size() - 1);
    EXPECT_EQ(m_server->ReceivedRequests(), kStartAndStop);
}

// The ms of the day of a row's timestamp ("2026-12-22T00:10:08.123Z").
long MsOfDay(const std::string& row) {
    // Cuts the fields at their fixed places: hours at 11, minutes at 14, seconds at 17 and
    // milliseconds at 20. For 00:10:08.123 that gives 608 s and 123 ms, or 608123.
    const int h = std::stoi(row.substr(11, 2)), m = std::stoi(row.substr(14, 2));
    const int s = std::stoi(row.substr(17, 2)), ms = std::stoi(row.substr(20, 3));
    return ((h * 60L + m) * 60L + s) * 1000L + ms;
}

TEST_F(Talvexctl, MonitorKeepsUpWithAReaderFasterThanTenReportsPerPoll) {
    sim::Options options;
    options.reportsPerSecond = 500;  // 25 per 50 ms; the line carries about 1,100 at 460800
    options.baud = 460800;
    Serve(options);
    const ChildExit r = Talk({"monitor", "--count", "400", "--quiet"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ExpectCsvRows(lines, 400);
    // Rows of one poll share their timestamp. A full poll is followed at once, not after the
    // 50 ms pause: most full polls have a successor stamped well within it.
    std::vector<std::pair<long, int>> polls;  // time, rows
    for (size_t i = 1; i < lines.size(); ++i) {
        const long ms = MsOfDay(lines[i]);
        // Neighbouring rows with the same millisecond are counted as one poll; a new time opens a
        // new entry.
        if (polls.empty() || polls.back().first != ms) polls.emplace_back(ms, 0);
        ++polls.back().second;
    }
    int full = 0, followedAtOnce = 0;
    // The last poll is left out, as it has no successor to measure against.
    for (size_t i = 0; i + 1 < polls.size(); ++i) {
        // Ten rows make a full poll. A smaller one may be followed by the pause, so it says
        // nothing here.
        if (polls[i].second < 10) continue;
        ++full;
        // 30 ms lies clearly below the 50 ms pause but leaves some room for a slow machine.
        if (polls[i + 1].first - polls[i].first < 30) ++followedAtOnce;
    }
    // Without enough full polls the check below would prove little, or nothing at all with none.
    // 400 rows in tens would make 40.
    EXPECT_GE(full, 10);
    EXPECT_GE(followedAtOnce, full / 2) << full << " full polls";
}

TEST_F(Talvexctl, MonitorWhoseOutputIsClosedStopsTheTestQuietly) {
    ChildProcess monitor(Command({"monitor"}));
    ASSERT_TRUE(
        monitor.ReadUntil([](const std::string& out) { return NewlineCount(out) >= 2; }, 20s));
    // From here on the monitor's writes to standard output fail. It has to take that as a request
    // to end, still send the stop sequence and exit with 0.
    monitor.CloseOutput();
    const ChildExit r = monitor.Wait(kCommandTimeout);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_match(r.err, kSummaryLine)) << r.err;  // and nothing else
    EXPECT_EQ(m_server->ReceivedRequests(), kStartAndStop);
}

TEST_F(Talvexctl, StatusLineOnlyOnATerminal) {
    ChildProcess monitor(Command({"monitor", "--count", "3"}), ChildProcess::ErrorStream::Terminal);
    const ChildExit r = monitor.Wait(kCommandTimeout);
    EXPECT_EQ(r.status, 0) << r.err;
    // Searched for, not matched in full, because other status updates and the summary share the
    // stream. The carriage return in front lets each update overwrite the one before.
    EXPECT_TRUE(std::regex_search(
        r.err,
        std::regex(
            R"(\r[0-9.]+ reports/s, total 3, UID success \d+\.\d\d%, gaps \d+ \(\d+ missing\))")))
        << r.err;
    EXPECT_EQ(NewlineCount(r.out), 4u);  // rows go to standard output alone
}

TEST_F(Talvexctl, MonitorThatCannotStartNamesTheStep) {
    struct Case {
        int dropAnswerEveryN;  // the simulator leaves this answer out (a report would also
                               // answer RunTest: the first one comes late enough)
        const char* message;
        size_t requestsSent;  // the sequence ends at the failing command
    };
    // The sequence ends at the first step without an answer, so leaving out every Nth answer makes
    // exactly step N fail.
    const Case cases[] = {
        {1, "talvexctl: monitor: config-system 1 failed: no answer accepted\n", 1},
        {2, "talvexctl: monitor: control-rf 2 failed: no answer accepted\n", 2},
        {3, "talvexctl: monitor: run-test 1 failed: no answer accepted\n", 3},
    };
    for (const Case& c : cases) {
        sim::Options options;
        options.dropAnswerEveryN = c.dropAnswerEveryN;
        // Long enough that no report can arrive in time to be taken as the answer to run-test.
        options.firstReportDelayMs = 2000;
        Serve(options);
        const ChildExit r = Talk({"monitor", "--count", "1"});
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        // The expected log is the beginning of the full sequence. For the second case that is
        // config-system 1 and the RF reset, with no stop steps after them.
        const std::vector<Frame> sent(kStartAndStop.begin(),
                                      kStartAndStop.begin() + static_cast<long>(c.requestsSent));
        EXPECT_EQ(m_server->ReceivedRequests(), sent) << c.message;
    }
}

TEST_F(Talvexctl, MonitorEndsWhenTheDeviceVanishesAfterWritingWhatCame) {
    ChildProcess monitor(Command({"monitor"}));
    ASSERT_TRUE(
        monitor.ReadUntil([](const std::string& out) { return NewlineCount(out) >= 3; }, 20s));
    // Cuts the line while the monitor is running. Unlike a signal or a closed output this counts
    // as a failure, so the exit status is 1.
    m_server->HangUp();
    const ChildExit r = monitor.Wait(kCommandTimeout);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the device has gone"), std::string::npos) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ExpectCsvRows(lines, lines.size() - 1);
    // The number in the message must agree with the rows really printed, the header not counted,
    // so nothing received is lost without a word.
    EXPECT_NE(r.err.find(std::to_string(lines.size() - 1) + " reports written"), std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace talvex::cli::test
