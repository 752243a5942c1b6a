#pragma once
// The simulated reader as a program serves it: until SIGINT or SIGTERM.

#include <string>

#include "PtyServer.h"

namespace talvex::sim {

/// Starts the server, prints its device path as the first line of stdout and returns once
/// SIGINT or SIGTERM came, the server still running. Both signals are blocked before the
/// server's thread exists and taken by sigwait, so one that comes at any time ends the wait and
/// none interrupts the server. False, with "PROGRAM: cannot open a pseudo-terminal" on stderr,
/// when the server does not start.
bool ServeUntilSignalled(PtyServer& server, const std::string& program);

}  // namespace talvex::sim
