#pragma once
// What made a port fail to open, shared by talvexctl and the window. Call LastOpenFailure right
// after OpenPort failed: it reads the system's last error.

#include <string>

namespace talvex {

/// The kinds of open failure that have a remedy worth naming.
enum class OpenFailureCause {
    Other,
    Busy,        // another program holds the port
    Permission,  // the user may not open serial devices
};

struct OpenFailure {
    std::string port;    // the name as given ("COM3", "/dev/ttyUSB0")
    std::string device;  // the device it maps to ("/dev/ttyS2"); the name itself if none other
    std::string baud;    // the baud text as given
    std::string reason;  // the system's text
    OpenFailureCause cause = OpenFailureCause::Other;
};

/// The system's text for the last failed system call (errno, or GetLastError() on Windows).
std::string LastSystemErrorText();

/// The cause of the last failed system call, as far as OpenPort's failures go.
OpenFailureCause LastOpenFailureCause();

/// The failure OpenPort(portName, baudText) just had.
OpenFailure LastOpenFailure(const char* portName, const char* baudText);

/// The system's reason, with talvexctl's hint where one helps ("... (is another program using
/// the port?)").
std::string OpenFailureReason(const OpenFailure& failure);

/// The system's reason OpenPort just failed for, with the hint.
std::string LastOpenFailureReason();

/// "cannot open port NAME at BAUD baud: REASON"; NAME is followed by the device path it maps
/// to in parentheses when that differs ("COM3 (/dev/ttyS2)").
std::string DescribeOpenFailure(const OpenFailure& failure);
std::string DescribeOpenFailure(const char* portName, const char* baudText);

}  // namespace talvex
