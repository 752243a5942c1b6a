// The window ended from outside on Windows: the session's end. A windowed program has no
// console and no signals to catch.

#include <windows.h>

#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include "OutsideClose.h"

namespace talvex::app {

CloseOnSignals::CloseOnSignals(std::function<void()> close) : m_close(std::move(close)) {}

CloseOnSignals::~CloseOnSignals() = default;

bool CloseSignalled() {
    return false;
}

bool NativeCloseWatch::WatchesThisPlatform() {
    return true;
}

bool NativeCloseWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "windows_generic_MSG" || message == nullptr) return false;
    const auto* msg = static_cast<const MSG*>(message);
    // wParam FALSE: the session goes on after all (another program refused to end).
    if (msg->message != WM_ENDSESSION || msg->wParam == FALSE) return false;
    if (m_window->internalWinId() == 0 ||
        msg->hwnd != reinterpret_cast<HWND>(m_window->internalWinId())) {
        return false;
    }
    // The shutdown now, before the answer; the close once Qt is done with this message (closing
    // inside it would end the native window that Qt is still handling the message for).
    RunExitShutdown();
    if (m_close) QTimer::singleShot(0, m_window, m_close);
    return false;  // Qt answers it and ends its own part of the session
}

}  // namespace talvex::app
