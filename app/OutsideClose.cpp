// The shutdown that exit() runs, shared by every platform's ways of ending the window.

#include "OutsideClose.h"

#include <cstdlib>

namespace talvex::app {
namespace {

void (*g_exitShutdown)(void*) = nullptr;
void* g_exitContext = nullptr;

}  // namespace

void RunExitShutdown() {
    void (*shutdown)(void*) = g_exitShutdown;
    g_exitShutdown = nullptr;
    if (shutdown != nullptr) shutdown(g_exitContext);
}

void SetExitShutdown(void (*shutdown)(void* context), void* context) {
    static const bool registered = std::atexit(RunExitShutdown) == 0;
    (void)registered;
    g_exitShutdown = shutdown;
    g_exitContext = context;
}

}  // namespace talvex::app
