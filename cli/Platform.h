#pragma once
// The few operating-system services talvexctl needs beyond the serial port, one implementation
// per platform (posix/, win32/; the build picks one): stop requests (Ctrl-C, SIGTERM, SIGHUP),
// terminal detection, closed-pipe errors, and a pause that a stop request cuts short.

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

/// True when a write failed with this errno because its reader has gone (closed pipe).
bool IsClosedPipeError(int errorNumber);

/// Right after OpenPort failed: true when the port is absent (no such device, an adapter not
/// plugged in), as opposed to refused or busy.
bool OpenFailedForAbsentPort();

/// True when stream is an interactive terminal.
bool IsTerminal(std::FILE* stream);

/// Sleeps ms milliseconds; returns early when a stop is requested meanwhile.
void SleepUnlessStopped(uint32_t ms);

}  // namespace talvex::cli
