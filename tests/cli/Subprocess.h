#pragma once
// A child process for end-to-end tests: its standard output and error are captured through
// pipes, its exit status is collected with a deadline, and it can be sent a signal.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace talvex::cli::test {

struct ProcessResult {
    int exitStatus = -1;  // the exit code, or 128 + signal when a signal ended it
    bool timedOut = false;
    std::string out;
    std::string err;
};

class Subprocess {
  public:
    enum class ErrorStream { Pipe, Terminal };

    /// Starts argv[0] with the arguments; the child's standard input is /dev/null, its standard
    /// error a pipe or a pseudo-terminal.
    explicit Subprocess(const std::vector<std::string>& argv,
                        ErrorStream errorStream = ErrorStream::Pipe);
    ~Subprocess();
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    /// Collects output until done(out) holds, the child's output ends, or timeout passes.
    bool ReadUntil(const std::function<bool(const std::string& out)>& done,
                   std::chrono::milliseconds timeout);
    void Signal(int signal);
    /// Closes the reading end of the child's standard output, as a pager that quits does.
    void CloseOutput();
    /// Collects the rest of the output and the exit status; kills the child after timeout.
    ProcessResult Wait(std::chrono::milliseconds timeout);

  private:
    bool Pump(int timeoutMs);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    ProcessResult result_;
};

/// Runs a program to its end (killed after timeout).
ProcessResult RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

}  // namespace talvex::cli::test
