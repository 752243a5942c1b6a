// talvexctl monitor whose rows cannot all be written: a device that takes nothing, a file size
// limit, a full file system. Each time it ends with the reason and its summary, the test on the
// reader stopped; the file ends with its last whole row and the summary counts exactly the rows
// it holds, in CSV and in JSON lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "LineDevices.h"
#include "ReportLog.h"
#include "SequenceFrames.h"

namespace talvex::reliability {
namespace {

using talvex::testing::ChildExit;
using talvex::testing::ChildProcess;

using namespace std::chrono_literals;

constexpr int kSkipped = 77;  // the script's status when the case cannot be set up here
constexpr const char* kUnshare = "/usr/bin/unshare";

struct Case {
    const char* name;
    const char* format;
    // Shell code run in the folder $DIR before the monitor (bash, so ulimit -f counts KiB).
    std::string before;
    const char* rows;  // where the rows go
    const char* reason;
    bool wrap = false;  // run the script in a private mount namespace (unshare)
};

// Runs the case's script: the monitor's standard error, then "status=N", on standard error;
// the rows file on standard output.
ChildExit RunCase(const Case& c, const std::string& port, const std::string& folder) {
    const std::string script = "DIR=\"$1\"; shift; " + c.before + " || exit 77; \"$@\" > " +
                               c.rows + "; echo status=$? >&2; [ ! -f " + c.rows + " ] || cat " +
                               c.rows;
    std::vector<std::string> argv = {"/bin/bash",    "-c",         script, "bash",     folder,
                                     TALVEXCTL_PATH, "--port",     port,   "--baud",   "115200",
                                     "monitor",      "--duration", "10",   "--format", c.format};
    if (c.wrap) argv.insert(argv.begin(), {kUnshare, "--mount"});
    ChildProcess run(argv);
    return run.Wait(30s);
}

size_t SummaryRows(const std::string& err) {
    std::smatch match;
    static const std::regex summary(R"(monitor: (\d+) rows written, )");
    return std::regex_search(err, match, summary) ? std::stoul(match[1]) : SIZE_MAX;
}

TEST(MonitorFullOutput, EndsWithTheReasonTheStopSequenceAndOnlyWholeRowsCounted) {
    char folder[] = "/tmp/talvex-monitor-full-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const Case cases[] = {
        {"device that takes nothing", "csv", "true", "/dev/full", "No space left on device"},
        {"file size limit, CSV", "csv", "ulimit -f 8", "\"$DIR/rows\"", "File too large"},
        {"file size limit, JSON lines", "jsonl", "ulimit -f 8", "\"$DIR/rows\"", "File too large"},
        {"full file system (4 KiB)", "jsonl", "mount -t tmpfs -o size=4k tmpfs \"$DIR\"",
         "\"$DIR/rows\"", "No space left on device", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options;
        options.reportsPerSecond = 200;
        SimDevice device(options);
        ASSERT_TRUE(device.Start());
        if (c.wrap && access(kUnshare, X_OK) != 0) {
            std::printf("[skipped] %s: no %s\n", c.name, kUnshare);
            continue;
        }
        const ChildExit exit = RunCase(c, device.Path(), folder);
        ASSERT_FALSE(exit.timedOut);
        if (exit.status == kSkipped || exit.err.find("unshare: ") != std::string::npos) {
            std::printf("[skipped] %s: cannot be set up here\n", c.name);
            continue;
        }
        EXPECT_NE(exit.err.find("status=1"), std::string::npos) << exit.err;
        EXPECT_NE(exit.err.find(std::string("writing the rows failed: ") + c.reason),
                  std::string::npos)
            << exit.err;
        using namespace talvex::testing;
        const std::vector<std::string> sent = HexFrames(device.Server().ReceivedRequests());
        const std::vector<std::string> stop{kRunTest0, kConfigSystem0, kControlRfReset};
        ASSERT_GE(sent.size(), stop.size());
        EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()), stop);

        const std::string& file = exit.out;
        EXPECT_TRUE(file.empty() || file.back() == '\n') << "a cut row at the end";
        std::istringstream lines(file);
        std::string line;
        size_t rows = 0;
        for (bool first = true; std::getline(lines, line); first = false) {
            reportlog::ReportSample sample;
            if (first && line == reportlog::kCsvHeader) continue;
            const std::string error = std::string(c.format) == "csv"
                                          ? reportlog::ParseCsvRow(line, &sample)
                                          : reportlog::ParseJsonRow(line, &sample);
            EXPECT_EQ(error, "") << line;
            ++rows;
        }
        EXPECT_EQ(SummaryRows(exit.err), rows) << exit.err;
        if (std::string(c.rows) != "/dev/full") {
            EXPECT_GT(rows, 10u);
        }
    }
    const std::string rows = std::string(folder) + "/rows";
    unlink(rows.c_str());
    rmdir(folder);
}

}  // namespace
}  // namespace talvex::reliability
