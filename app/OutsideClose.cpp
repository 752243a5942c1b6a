// What every platform's ways of ending the window share: the native watch's installation and
// the shutdown that exit() runs.

#include "OutsideClose.h"

#include <QAbstractEventDispatcher>
#include <cstdlib>

namespace talvex::app {
namespace {

void (*g_exitShutdown)(void*) = nullptr;
void* g_exitContext = nullptr;

}  // namespace

NativeCloseWatch::NativeCloseWatch(const QWidget* window, std::function<void()> close)
    : m_window(window), m_close(std::move(close)) {
    if (!WatchesThisPlatform()) return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        dispatcher->installNativeEventFilter(this);
        m_installed = true;
    }
}

NativeCloseWatch::~NativeCloseWatch() {
    if (!m_installed) return;
    // The application may already have taken its dispatcher down by now, leaving nothing to
    // unregister from.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        dispatcher->removeNativeEventFilter(this);
    }
}

void RunExitShutdown() {
    void (*shutdown)(void*) = g_exitShutdown;
    // Cleared before the call, so a run at exit() after an explicit one, or a nested call, finds
    // nothing left to do.
    g_exitShutdown = nullptr;
    if (shutdown != nullptr) shutdown(g_exitContext);
}

void SetExitShutdown(void (*shutdown)(void* context), void* context) {
    // The static registers with atexit once, on the first call; later calls only swap the function
    // and context, and null leaves the hook idle.
    static const bool registered = std::atexit(RunExitShutdown) == 0;
    (void)registered;
    g_exitShutdown = shutdown;
    g_exitContext = context;
}

}  // namespace talvex::app
