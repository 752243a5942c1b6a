// talvex-sim as a program: the device path on its first line, the link, clean exit on SIGTERM.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Reader.h"

namespace {

using talvex::testing::ChildProcess;
using namespace std::chrono_literals;

// Puts the program's path in front, because ChildProcess runs the first element of the list as the
// executable. Sim({}) therefore starts it without options.
std::vector<std::string> Sim(std::vector<std::string> args) {
    args.insert(args.begin(), TALVEX_SIM_PROGRAM);
    return args;
}

// The first line of the child's standard output; empty when it ends without one.
std::string FirstLine(ChildProcess& child) {
    // The result is ignored on purpose: whether the wait ended by a newline, the end of the output
    // or the timeout, the search below decides again.
    child.ReadUntil([](const std::string& out) { return out.find('\n') != std::string::npos; },
                    10s);
    const std::string out = child.Out();
    const size_t end = out.find('\n');
    return end == std::string::npos ? std::string() : out.substr(0, end);
}

TEST(SimProgram, PrintsTheLinkServesAndCleansUpOnSigterm) {
    // The process id in the name keeps test processes running at the same time from sharing one
    // link.
    const std::string link = "/tmp/talvex-sim-program-" + std::to_string(getpid());
    ChildProcess child(Sim({"--link", link, "--address", "3"}));
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(FirstLine(child), link);
    // readlink writes no terminating zero. The zeroed array and the size reduced by one make sure
    // that target ends with one.
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(std::string(target).rfind("/dev/pts/", 0), 0u) << target;

    CReader reader;
    PortHandle port = reader.OpenPort(link.c_str(), "115200");
    ASSERT_NE(port, nullptr);
    // The 3 must equal the --address value given to the child above.
    EXPECT_EQ(reader.RunTest(port, 3, 0), 14);
    reader.ClosePort(port);

    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(10s).status, 0);
    EXPECT_NE(access(link.c_str(), F_OK), 0);
}

TEST(SimProgram, PrintsTheSlavePathWithoutALinkAndStopsOnSigint) {
    ChildProcess child(Sim({}));
    ASSERT_TRUE(child.Started());
    const std::string path = FirstLine(child);
    EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(10s).status, 0);
}

TEST(SimProgram, HelpAndBadOptions) {
    ChildProcess help(Sim({"--help"}));
    ASSERT_TRUE(help.Started());
    EXPECT_EQ(FirstLine(help).rfind("Usage: talvex-sim", 0), 0u);
    EXPECT_EQ(help.Wait(10s).status, 0);

    ChildProcess bad(Sim({"--rate", "none"}));
    ASSERT_TRUE(bad.Started());
    const auto exit = bad.Wait(10s);
    // Wait joins the thread that drains the pipes before it copies the text, so both streams are
    // complete here.
    EXPECT_EQ(exit.out, "");  // nothing on stdout, the reason on stderr
    EXPECT_NE(exit.err, "");
    EXPECT_EQ(exit.status, 2);
}

}  // namespace
