// The window ended from outside on POSIX: signals through a pipe, and the X11 window destroyed
// by another client.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <cstdint>

#include "OutsideClose.h"
#include "WriteSignals.h"

namespace talvex::app {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
int g_signalPipe[2] = {-1, -1};
struct sigaction g_previous[kSignalCount];
bool g_handled[kSignalCount] = {};
volatile sig_atomic_t g_signalled = 0;

void OnSignal(int) {
    const int saved = errno;
    g_signalled = 1;
    const char byte = 1;
    // Non-blocking: a full pipe already holds a close request.
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// The X11 protocol's DestroyNotify as xcb delivers it.
struct XcbDestroyNotify {
    uint8_t responseType;
    uint8_t pad;
    uint16_t sequence;
    uint32_t event;
    uint32_t window;
};
constexpr uint8_t kXcbDestroyNotify = 17;
constexpr uint8_t kXcbSentEventBit = 0x80;

}  // namespace

CloseOnSignals::CloseOnSignals(std::function<void()> close) : m_close(std::move(close)) {
    if (g_signalPipe[0] >= 0) return;  // one at a time
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        char bytes[16];
        while (read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        if (m_close) m_close();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignalCount; ++i) {
        // Started under nohup (or trap '' HUP): a logout is to leave the window alone.
        if (kSignals[i] == SIGHUP && process::HangUpIgnored()) continue;
        g_handled[i] = sigaction(kSignals[i], &action, &g_previous[i]) == 0;
    }
}

CloseOnSignals::~CloseOnSignals() {
    if (!m_notifier) return;
    for (size_t i = 0; i < kSignalCount; ++i) {
        if (g_handled[i]) sigaction(kSignals[i], &g_previous[i], nullptr);
        g_handled[i] = false;
    }
    m_notifier.reset();
    close(g_signalPipe[0]);
    close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
    g_signalled = 0;
}

bool NativeCloseWatch::WatchesThisPlatform() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

bool NativeCloseWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* event = static_cast<const XcbDestroyNotify*>(message);
    if ((event->responseType & ~kXcbSentEventBit) != kXcbDestroyNotify) return false;
    // Qt's own re-creation of a native window destroys an older id, never the current one.
    if (m_window->internalWinId() == 0 || event->window != m_window->internalWinId()) {
        return false;
    }
    if (m_close) m_close();
    return false;  // Qt may look at it too
}

bool CloseSignalled() {
    return g_signalled != 0;
}

}  // namespace talvex::app
