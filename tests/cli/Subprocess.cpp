// Child processes with captured output for the end-to-end tests.

#include "Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

// Starts a child with posix_spawn and gathers its output and exit status under a deadline. The
// constructor connects the child's streams, Pump moves whatever has arrived into result_, and
// ReadUntil and Wait call Pump until their condition or deadline is met. A descriptor of -1 marks
// a stream that has ended, and pid_ of -1 a child already reaped. Wait is the last step, since
// Signal does nothing after it.
extern char** environ;

namespace talvex::cli::test {
namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Never negative, because poll takes a negative timeout as waiting without limit.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A pseudo-terminal pair as {master, slave}, both close-on-exec in this process.
bool OpenTerminal(int fds[2]) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave can be opened only after grantpt and unlockpt have succeeded on the master.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return false;
    fds[0] = master;
    fds[1] = slave;
    return true;
}

}  // namespace

Subprocess::Subprocess(const std::vector<std::string>& argv, ErrorStream errorStream) {
    int outPipe[2];
    int errPipe[2];
    // Both ways fill errPipe alike: index 0 is read here, index 1 becomes the child's standard
    // error.
    const bool errOpen = errorStream == ErrorStream::Terminal ? OpenTerminal(errPipe)
                                                              : pipe2(errPipe, O_CLOEXEC) == 0;
    if (pipe2(outPipe, O_CLOEXEC) != 0 || !errOpen) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copies made by dup2 lose close-on-exec, while the originals keep it and vanish at exec,
    // so the child holds no spare pipe ends.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The write ends must be closed here too, or reading would never come to an end.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
}

Subprocess::~Subprocess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
}

// Reads what is available within timeoutMs; false once both pipes have ended.
bool Subprocess::Pump(int timeoutMs) {
    // poll skips negative descriptors and leaves their revents 0, so an ended stream needs no
    // special case.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) return false;
    const int r = poll(fds, 2, timeoutMs);
    if (r < 0 && errno != EINTR) return false;
    int* fdsOwned[2] = {&outFd_, &errFd_};
    std::string* sinks[2] = {&result_.out, &result_.err};
    for (int i = 0; i < 2; ++i) {
        // A hang-up also leads to a read, since bytes may still be waiting behind it.
        if (*fdsOwned[i] < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char buffer[4096];
        const ssize_t n = read(*fdsOwned[i], buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // A pipe ends with 0 bytes; on Linux a pseudo-terminal whose slave is closed ends with
            // the error EIO instead.
            close(*fdsOwned[i]);
            *fdsOwned[i] = -1;
        }
    }
    return outFd_ >= 0 || errFd_ >= 0;
}

bool Subprocess::ReadUntil(const std::function<bool(const std::string&)>& done,
                           std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done(result_.out)) {
        // Tested once more because the last Pump may have brought the awaited text.
        if (Clock::now() >= deadline || !Pump(RemainingMs(deadline))) return done(result_.out);
    }
    return true;
}

void Subprocess::CloseOutput() {
    if (outFd_ >= 0) close(outFd_);
    outFd_ = -1;
}

void Subprocess::Signal(int signal) {
    // kill with -1 would signal every process this user may signal.
    if (pid_ > 0) kill(pid_, signal);
}

ProcessResult Subprocess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline && Pump(RemainingMs(deadline))) {
    }
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    while (done == 0 && Clock::now() < deadline) {
        usleep(10000);  // the pipes have ended; the child is finishing its exit
        done = waitpid(pid_, &status, WNOHANG);
    }
    if (done == 0) {
        result_.timedOut = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    // A child killed at the deadline by SIGKILL, signal 9, reports 137.
    result_.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result_;
}

ProcessResult RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    Subprocess child(argv);
    return child.Wait(timeout);
}

}  // namespace talvex::cli::test
