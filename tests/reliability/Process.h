#pragma once
// A child process (talvexctl, the window) with its output captured in files, an exit status
// collected with a deadline, and signals; its CPU time is measured from the exit.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace talvex::reliability {

struct Exit {
    int status = -1;  // exit code, or 128 + signal
    bool timedOut = false;
    double cpuSeconds = 0;
    long peakRssKiB = 0;
    std::string out;
    std::string err;
};

class Process {
  public:
    explicit Process(const std::vector<std::string>& argv);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Signal(int signal) const;
    /// Output written so far.
    std::string Out() const;
    /// Waits for the end (SIGKILL after timeout) and collects everything.
    Exit Wait(std::chrono::milliseconds timeout);

  private:
    pid_t pid_ = -1;
    std::string folder_;
    bool waited_ = false;
};

}  // namespace talvex::reliability
