// The platform-independent part of the open-failure message.

#include "PortOpenError.h"

#include "SerialPort.h"

namespace talvex {
namespace {

constexpr int32_t kPortPathCapacity = 64;

}  // namespace

std::string DescribeOpenFailure(const char* portName, const char* baudText) {
    const std::string reason = LastOpenFailureReason();
    char pathBuffer[kPortPathCapacity] = {};
    const std::string name = portName != nullptr ? portName : "";
    const std::string path = PlatformPortPath(name.c_str(), pathBuffer, kPortPathCapacity);
    const std::string shown = path == name ? path : name + " (" + path + ")";
    return "cannot open port " + shown + " at " + (baudText != nullptr ? baudText : "") +
           " baud: " + reason;
}

}  // namespace talvex
