/*
 * Runs a child with empty stdin and its stdout and stderr sent to files in a temporary folder of
 * its own, so that much output cannot block it on a full pipe. Wait reaps the child once and reads
 * both files into an Exit; from then on waited_ keeps the pid, which the system may reuse, from
 * being signalled or waited for again. The folder lasts until the destructor, which also kills and
 * reaps a child not yet waited for.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace talvex::reliability {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Process::Process(const std::vector<std::string>& argv) {
    char folder[] = "/tmp/talvex-process-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (folder_ + "/out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (folder_ + "/err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // args points into argv's strings, which outlive this call. args[0] is taken as a path, with
    // no PATH search. On failure pid_ is -1, so Signal does nothing and Wait returns a default
    // Exit with status -1.
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() {
    if (pid_ > 0 && !waited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void Process::Signal(int signal) const {
    if (pid_ > 0 && !waited_) kill(pid_, signal);
}

std::string Process::Out() const {
    return ReadFile(folder_ + "/out");
}

Exit Process::Wait(std::chrono::milliseconds timeout) {
    Exit exit;
    if (pid_ <= 0 || waited_) return exit;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    rusage usage{};
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which lets the deadline be checked between
        // polls; wait4 also fills in this child's usage.
        const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            exit.timedOut = true;
            kill(pid_, SIGKILL);
            wait4(pid_, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    waited_ = true;
    // A child killed at the deadline by SIGKILL (9) gets 137.
    exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    exit.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    exit.peakRssKiB = usage.ru_maxrss;
    exit.out = ReadFile(folder_ + "/out");
    exit.err = ReadFile(folder_ + "/err");
    return exit;
}

}  // namespace talvex::reliability
