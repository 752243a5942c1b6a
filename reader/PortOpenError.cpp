// The platform-independent part of the open-failure words.

#include "PortOpenError.h"

#include "SerialPort.h"

namespace talvex {
namespace {

constexpr int32_t kPortPathCapacity = 64;

// An empty result means there is no hint to add; OpenFailureReason tests for it to leave out the
// parentheses.
std::string Hint(OpenFailureCause cause) {
    switch (cause) {
        case OpenFailureCause::Busy:
            return "is another program using the port?";
        case OpenFailureCause::Permission:
            return "serial ports usually belong to the dialout group: "
                   "sudo usermod -aG dialout $USER, then log in again";
        case OpenFailureCause::Other:
            break;
    }
    return {};
}

}  // namespace

OpenFailure LastOpenFailure(const char* portName, const char* baudText) {
    OpenFailure failure;
    // Both read the system's last error, so they come before anything that may change it.
    failure.cause = LastOpenFailureCause();
    failure.reason = LastSystemErrorText();
    // A null name or baud text becomes an empty string, since a std::string must not be assigned a
    // null pointer.
    failure.port = portName != nullptr ? portName : "";
    failure.baud = baudText != nullptr ? baudText : "";
    char pathBuffer[kPortPathCapacity] = {};
    // The device member is a std::string, so it holds its own copy of the path once pathBuffer
    // goes out of scope.
    failure.device = PlatformPortPath(failure.port.c_str(), pathBuffer, kPortPathCapacity);
    return failure;
}

std::string OpenFailureReason(const OpenFailure& failure) {
    const std::string hint = Hint(failure.cause);
    return hint.empty() ? failure.reason : failure.reason + " (" + hint + ")";
}

// Port, device and baud stay empty here because OpenFailureReason reads just the cause and the
// reason.
std::string LastOpenFailureReason() {
    OpenFailure failure;
    failure.cause = LastOpenFailureCause();
    failure.reason = LastSystemErrorText();
    return OpenFailureReason(failure);
}

std::string DescribeOpenFailure(const OpenFailure& failure) {
    // A port "COM3" with device "/dev/ttyS2" shows as "COM3 (/dev/ttyS2)"; equal names show once.
    const std::string shown = failure.device == failure.port
                                  ? failure.device
                                  : failure.port + " (" + failure.device + ")";
    return "cannot open port " + shown + " at " + failure.baud +
           " baud: " + OpenFailureReason(failure);
}

// Reads the last error at the time of this call; to describe a failure later, keep
// LastOpenFailure's result and pass it to the other overload.
std::string DescribeOpenFailure(const char* portName, const char* baudText) {
    return DescribeOpenFailure(LastOpenFailure(portName, baudText));
}

}  // namespace talvex
