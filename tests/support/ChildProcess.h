#pragma once
// A child process for end-to-end tests: its standard output and error are drained by a reader
// thread as they come (the child never blocks on a full pipe), its exit status is collected with
// a deadline, and it can be sent signals. Its CPU time and peak memory are measured at the exit.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvex::testing {

struct ChildExit {
    int status = -1;  // the exit code, or 128 + signal when a signal ended it
    bool timedOut = false;
    double cpuSeconds = 0;
    long peakRssKiB = 0;
    std::string out;
    std::string err;
};

class ChildProcess {
  public:
    enum class ErrorStream { Pipe, Terminal };

    /// Starts argv[0] with the arguments; the child's standard input is /dev/null, its standard
    /// error a pipe or a pseudo-terminal. Started() tells whether it runs.
    explicit ChildProcess(const std::vector<std::string>& argv,
                          ErrorStream errorStream = ErrorStream::Pipe);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    void Signal(int signal) const;
    /// Standard output received so far.
    std::string Out() const;
    /// Waits until done(out) holds, the child's output ends, or timeout passes.
    bool ReadUntil(const std::function<bool(const std::string& out)>& done,
                   std::chrono::milliseconds timeout);
    /// Closes the reading end of the child's standard output, as a pager that quits does.
    void CloseOutput();
    /// Collects the rest of the output and the exit status; kills the child after timeout.
    ChildExit Wait(std::chrono::milliseconds timeout);

  private:
    enum class Request : char { CloseOutput = 'c', Stop = 's' };

    void Drain();
    void Ask(Request request) const;
    void StopDraining();

    pid_t m_pid = -1;
    bool m_waited = false;
    int m_outFd = -1;  // owned by the reader thread once it runs
    int m_errFd = -1;
    int m_requestRead = -1;
    int m_requestWrite = -1;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_out;
    std::string m_err;
    bool m_ended = false;  // both streams have ended
    std::string m_startError;
    std::thread m_reader;
};

/// Runs a program to its end (killed after timeout).
ChildExit RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

}  // namespace talvex::testing
