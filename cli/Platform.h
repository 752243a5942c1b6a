#pragma once
// The few operating-system services talvexctl needs beyond the serial port, one implementation
// per platform (posix/, win32/; the build picks one): stop requests (Ctrl-C, SIGTERM), terminal
// detection, the last system error as text, and a pause that a stop request cuts short.

#include <cstdint>
#include <cstdio>
#include <string>

namespace talvex::cli {

/// Routes Ctrl-C and termination requests to StopRequested() instead of ending the process.
void InstallStopHandler();
/// True once a stop was requested after InstallStopHandler().
bool StopRequested();
/// Sets the flag StopRequested() reads; safe in a signal handler.
void RequestStop();

/// Lets the console show UTF-8 text (the window's Chinese messages); a no-op off Windows.
void PrepareConsole();

/// Writes to a closed pipe fail with EPIPE instead of ending the process.
void IgnoreBrokenPipe();
/// True when the last failed write on a stream went to a reader that has gone (closed pipe).
bool LastWriteHitClosedPipe();

/// True when stream is an interactive terminal.
bool IsTerminal(std::FILE* stream);

/// The OS's text for the error of the last failed system call (errno or GetLastError()).
std::string LastSystemError();
/// LastSystemError() after a port failed to open, with a hint when another program holds it.
std::string PortOpenError();

/// Sleeps ms milliseconds; returns early when a stop is requested meanwhile.
void SleepUnlessStopped(uint32_t ms);

}  // namespace talvex::cli
