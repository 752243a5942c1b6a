// Child processes with captured output for the end-to-end tests.

#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace talvex::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kExitPollInterval = std::chrono::milliseconds(10);

// Takes the descriptor by reference and resets it to -1, so closing it again does nothing and poll
// skips it.
void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// A pseudo-terminal pair as {master, slave}, both close-on-exec in this process.
bool OpenTerminal(int fds[2]) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return false;
    const int slave = grantpt(master) == 0 && unlockpt(master) == 0
                          ? open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC)
                          : -1;
    // On failure fds keeps the caller's values, so the master has to be closed here or it would
    // leak.
    if (slave < 0) {
        close(master);
        return false;
    }
    fds[0] = master;
    fds[1] = slave;
    return true;
}

double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

// Makes three channels: output, errors, and a request pipe through which other threads wake the
// reader thread. The parent's ends go into members before the check for failure, so the destructor
// closes them whichever way construction ends.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, ErrorStream errorStream) {
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    int requestPipe[2] = {-1, -1};
    const bool errOpen = errorStream == ErrorStream::Terminal ? OpenTerminal(errPipe)
                                                              : pipe2(errPipe, O_CLOEXEC) == 0;
    const bool outOpen = pipe2(outPipe, O_CLOEXEC) == 0;
    const bool requestOpen = pipe2(requestPipe, O_CLOEXEC) == 0;
    m_outFd = outPipe[0];
    m_errFd = errPipe[0];
    m_requestRead = requestPipe[0];
    m_requestWrite = requestPipe[1];
    if (argv.empty() || !errOpen || !outOpen || !requestOpen) {
        CloseFd(outPipe[1]);
        CloseFd(errPipe[1]);
        m_startError = "cannot make the pipes of a child process";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates on descriptors 1 and 2 stay open in the child, while the originals close at
    // exec because of O_CLOEXEC.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawn does not search PATH, so argv[0] must be a path to the program.
    if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copies of the child's ends; while one stayed open, the reader
    // thread would never see the end of that stream.
    CloseFd(outPipe[1]);
    CloseFd(errPipe[1]);
    if (m_pid <= 0) {
        m_startError = "cannot start " + argv[0];
        return;
    }
    // Started last, since Drain uses the descriptors set above and takes over m_outFd and m_errFd.
    m_reader = std::thread([this] { Drain(); });
}

// Kills and reaps a child that Wait has not collected, so no zombie remains. The thread is joined
// before the descriptors are closed, because it may still be polling them.
ChildProcess::~ChildProcess() {
    if (Started() && !m_waited) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    StopDraining();
    CloseFd(m_outFd);
    CloseFd(m_errFd);
    CloseFd(m_requestRead);
    CloseFd(m_requestWrite);
}

// The reader thread: appends what each stream brings until both end; on a stop request it takes
// what is already there and ends.
void ChildProcess::Drain() {
    const auto readInto = [this](int& fd, short revents, std::string& sink) {
        // A hang-up or error also leads to a read, which fetches what is left and then reports the
        // end. A terminal's master signals that end with an error rather than 0, hence the close
        // on errors other than EINTR.
        if (fd < 0 || (revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            sink.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            CloseFd(fd);
        }
    };
    bool stopping = false;
    while (m_outFd >= 0 || m_errFd >= 0) {
        pollfd fds[3] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}, {m_requestRead, POLLIN, 0}};
        // Blocks without limit in normal running. After a stop request the timeout is 0, so the
        // loop ends as soon as nothing more is waiting, even if another process still holds a
        // stream open.
        const int ready = poll(fds, 3, stopping ? 0 : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if ((fds[2].revents & POLLIN) != 0) {
            char request = 0;
            if (read(m_requestRead, &request, 1) == 1) {
                if (request == static_cast<char>(Request::CloseOutput)) CloseFd(m_outFd);
                if (request == static_cast<char>(Request::Stop)) stopping = true;
            }
            // Polls afresh, because the request may have closed m_outFd and the events gathered
            // for it no longer apply.
            continue;
        }
        readInto(m_outFd, fds[0].revents, m_out);
        readInto(m_errFd, fds[1].revents, m_err);
        m_changed.notify_all();
    }
    CloseFd(m_outFd);
    CloseFd(m_errFd);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that a waiter cannot test the flag and then miss the
        // notification.
        m_ended = true;
    }
    m_changed.notify_all();
}

// A byte in the pipe wakes the thread out of poll, which a plain flag could not do.
void ChildProcess::Ask(Request request) const {
    const char byte = static_cast<char>(request);
    while (write(m_requestWrite, &byte, 1) < 0 && errno == EINTR) {
    }
}

void ChildProcess::StopDraining() {
    // Not joinable means that the thread never started or was joined before, so Wait followed by
    // the destructor is fine.
    if (!m_reader.joinable()) return;
    Ask(Request::Stop);
    m_reader.join();
}

void ChildProcess::Signal(int signal) const {
    // Once the child is reaped the system may give its pid to another process, so nothing is sent
    // after Wait.
    if (Started() && !m_waited) kill(m_pid, signal);
}

std::string ChildProcess::Out() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_out;
}

bool ChildProcess::ReadUntil(const std::function<bool(const std::string&)>& done,
                             std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate runs with m_mutex held, so done must not call Out() on the same child; that
    // would lock the mutex twice.
    m_changed.wait_for(lock, timeout, [&] { return m_ended || done(m_out); });
    return done(m_out);
}

void ChildProcess::CloseOutput() {
    if (m_reader.joinable()) Ask(Request::CloseOutput);
}

// Collects the child once. A later call, or one on a child that never started, returns status -1
// with m_startError as the error text.
ChildExit ChildProcess::Wait(std::chrono::milliseconds timeout) {
    ChildExit exit;
    if (!Started() || m_waited) {
        exit.err = m_startError;
        return exit;
    }
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    rusage usage{};
    bool outputEnded = false;
    pid_t done = wait4(m_pid, &status, WNOHANG, &usage);
    while (done == 0 && Clock::now() < deadline) {
        // After the output has ended, m_ended stays true and wait_for would return at once,
        // turning this loop into a busy one; a plain sleep takes its place.
        if (outputEnded) {
            std::this_thread::sleep_for(kExitPollInterval);
        } else {
            // Woken early when the output ends, which is mostly the exit.
            std::unique_lock<std::mutex> lock(m_mutex);
            outputEnded = m_changed.wait_for(lock, kExitPollInterval, [&] { return m_ended; });
        }
        done = wait4(m_pid, &status, WNOHANG, &usage);
    }
    if (done == 0) {
        // The second wait4 blocks until the killed child is reaped and fills in status and usage.
        // A child ended by SIGKILL (9) gets status 128 + 9 = 137.
        exit.timedOut = true;
        kill(m_pid, SIGKILL);
        wait4(m_pid, &status, 0, &usage);
    }
    m_waited = true;
    // Joining the thread first lets it take what is still in the pipes, so the copies below are
    // complete.
    StopDraining();
    exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    exit.cpuSeconds = CpuSeconds(usage);
    exit.peakRssKiB = usage.ru_maxrss;
    const std::lock_guard<std::mutex> lock(m_mutex);
    exit.out = m_out;
    exit.err = m_err;
    return exit;
}

ChildExit RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    ChildProcess child(argv);
    return child.Wait(timeout);
}

}  // namespace talvex::testing
