// talvex-sim as a program: the device path on its first line, the link, clean exit on SIGTERM.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Reader.h"

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

Child Spawn(std::vector<std::string> args) {
    args.insert(args.begin(), TALVEX_SIM_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    child.out = fdopen(pipeFds[0], "r");
    return child;
}

std::string ReadLine(FILE* f) {
    char line[512] = {};
    if (f == nullptr || std::fgets(line, sizeof line, f) == nullptr) return {};
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimProgram, PrintsTheLinkServesAndCleansUpOnSigterm) {
    const std::string link = "/tmp/talvex-sim-program-" + std::to_string(getpid());
    Child child = Spawn({"--link", link, "--address", "3"});
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(ReadLine(child.out), link);
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target).rfind("/dev/pts/", 0), 0u) << target;

    CReader reader;
    PortHandle port = reader.OpenPort(link.c_str(), "115200");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(reader.RunTest(port, 3, 0), 14);
    reader.ClosePort(port);

    kill(child.pid, SIGTERM);
    EXPECT_EQ(Wait(child.pid), 0);
    EXPECT_NE(access(link.c_str(), F_OK), 0);
    std::fclose(child.out);
}

TEST(SimProgram, PrintsTheSlavePathWithoutALinkAndStopsOnSigint) {
    Child child = Spawn({});
    ASSERT_GT(child.pid, 0);
    const std::string path = ReadLine(child.out);
    EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    kill(child.pid, SIGINT);
    EXPECT_EQ(Wait(child.pid), 0);
    std::fclose(child.out);
}

TEST(SimProgram, HelpAndBadOptions) {
    Child help = Spawn({"--help"});
    ASSERT_GT(help.pid, 0);
    EXPECT_EQ(ReadLine(help.out).rfind("Usage: talvex-sim", 0), 0u);
    EXPECT_EQ(Wait(help.pid), 0);
    std::fclose(help.out);

    Child bad = Spawn({"--rate", "none"});
    ASSERT_GT(bad.pid, 0);
    EXPECT_EQ(ReadLine(bad.out), "");  // nothing on stdout, the reason on stderr
    EXPECT_EQ(Wait(bad.pid), 2);
    std::fclose(bad.out);
}

}  // namespace
