#pragma once
// A virtual X server (Xvfb) for tests that start the window as a program. The display number is
// chosen here, not by Xvfb's -displayfd search, which takes the first free number: on a shared
// machine one that another program may be about to take. A number whose lock file or socket
// exists is skipped, and one that Xvfb still cannot lock (taken meanwhile) is given up for the
// next. The numbers tried start at an offset from the process id, so parallel runs start apart.

#include <memory>
#include <string>

#include "ChildProcess.h"

namespace talvex::testing {

class VirtualDisplay {
  public:
    /// Starts Xvfb with one screen of this geometry ("1280x800x24"); returns once it accepts
    /// connections, or has not started (no Xvfb, no free display): Name() is then empty.
    explicit VirtualDisplay(const std::string& screen);
    /// Ends the server with SIGTERM, so that it removes its lock file and socket.
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// ":N", for DISPLAY; empty when the server has not started.
    const std::string& Name() const { return m_name; }

  private:
    bool Start(int number, const std::string& screen);

    std::unique_ptr<ChildProcess> m_server;
    std::string m_name;
};

}  // namespace talvex::testing
