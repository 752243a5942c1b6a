/*
 * Keeps one X server running as a child process for as long as the object lives. The constructor
 * walks the candidate numbers and hands each one that looks free to Start, until one succeeds or a
 * limit is reached. Start sets the server and the name together, and only after the server has
 * reported its number, so the destructor needs to check just the server.
 */
#include "VirtualDisplay.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace talvex::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kXvfb[] = "/usr/bin/Xvfb";
constexpr int kFirstDisplay = 200;
constexpr int kDisplays = 700;  // the numbers tried, from kFirstDisplay
constexpr int kAttempts = 30;   // servers started before giving up
constexpr auto kReadyWithin = 10s;

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

bool Taken(int number) {
    const std::string n = std::to_string(number);
    return Exists("/tmp/.X" + n + "-lock") || Exists("/tmp/.X11-unix/X" + n);
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    if (access(kXvfb, X_OK) != 0) return;
    const int start = static_cast<int>(getpid() % kDisplays);
    int attempts = 0;
    for (int step = 0; step < kDisplays && attempts < kAttempts; ++step) {
        // The sum wraps within the range: process id 12345 gives start 445, so 645 comes first,
        // 899 at step 254 and 200 at step 255.
        const int number = kFirstDisplay + (start + step) % kDisplays;
        if (Taken(number)) continue;
        ++attempts;
        if (Start(number, screen)) return;
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (m_server == nullptr) return;
    m_server->Signal(SIGTERM);
    m_server->Wait(kReadyWithin);
}

// Xvfb writes the number to its standard output (-displayfd 1) once it accepts connections, and
// ends without writing it when it cannot lock the display.
bool VirtualDisplay::Start(int number, const std::string& screen) {
    const std::string n = std::to_string(number);
    auto server = std::make_unique<ChildProcess>(std::vector<std::string>{
        kXvfb, ":" + n, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
    if (!server->Started()) return false;
    server->ReadUntil([](const std::string& out) { return out.find('\n') != std::string::npos; },
                      kReadyWithin);
    const std::string out = server->Out();
    // Without a newline the whole output is compared, so a server that wrote nothing fails here
    // too.
    if (out.substr(0, out.find('\n')) != n) {
        server->Wait(kReadyWithin);
        return false;
    }
    m_server = std::move(server);
    m_name = ":" + n;
    return true;
}

}  // namespace talvex::testing
