#pragma once
// Words for a port that would not open, shared by talvexctl and the window's stderr line.
// Call right after OpenPort failed: they read the system's last error.

#include <string>

namespace talvex {

/// The system's text for the last failed system call (errno, or GetLastError() on Windows).
std::string LastSystemErrorText();

/// The system's reason OpenPort failed, with a hint where one helps: another program holds
/// the port, or the user may not open serial devices.
std::string LastOpenFailureReason();

/// "cannot open port NAME at BAUD baud: REASON"; NAME is followed by the device path it maps
/// to in parentheses when that differs ("COM3 (/dev/ttyS2)").
std::string DescribeOpenFailure(const char* portName, const char* baudText);

}  // namespace talvex
