#pragma once
// The window ended from outside the program: each way leads to what the close box does, so that
// the shutdown of the reader runs.
// - CloseOnSignals: SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl-C in the terminal) write a
//   byte to a pipe; a QSocketNotifier reads it on the GUI thread and calls the closer there.
//   A SIGHUP ignored at start (nohup) stays ignored. POSIX only; on Windows it installs nothing
//   (a windowed program has no console; taskkill without /F sends WM_CLOSE, the close box's
//   own message).
// - NativeCloseWatch: on X11, another client destroyed the window (xdotool windowclose): the
//   DestroyNotify of its native window calls the closer (installed on the xcb platform only).
//   On Windows, the session ends (WM_ENDSESSION at log-off or shutdown): Windows may end the
//   process as soon as the message has been answered, so the registered exit shutdown runs
//   before the answer, and the closer right after it (which then has no shutdown left to send).
// - SetExitShutdown: the platform layer itself ends the process with exit() (Qt does when its
//   X11 connection is killed, as xkill or a window manager's kill do); the registered shutdown
//   then runs from atexit. It must not use Qt: plain reader calls only.
// OutsideClose.cpp holds what every platform shares; OutsideClosePosix.cpp and
// OutsideCloseWin.cpp the rest (the build picks one).

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <functional>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace talvex::app {

class CloseOnSignals {
  public:
    /// Installs the handlers; close runs on the GUI thread once per signal received.
    explicit CloseOnSignals(std::function<void()> close);
    /// Restores the handlers found.
    ~CloseOnSignals();
    CloseOnSignals(const CloseOnSignals&) = delete;
    CloseOnSignals& operator=(const CloseOnSignals&) = delete;

  private:
    std::function<void()> m_close;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

class NativeCloseWatch final : public QAbstractNativeEventFilter {
  public:
    /// Watches window's native window while this object lives (nothing on other platforms).
    NativeCloseWatch(const QWidget* window, std::function<void()> close);
    ~NativeCloseWatch() override;
    NativeCloseWatch(const NativeCloseWatch&) = delete;
    NativeCloseWatch& operator=(const NativeCloseWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    /// Whether this platform has a way to watch for (xcb, windows).
    static bool WatchesThisPlatform();

    const QWidget* m_window;
    std::function<void()> m_close;
    bool m_installed = false;
};

/// True once one of CloseOnSignals' signals has arrived: a long exchange on the GUI thread can
/// end early, before the closer gets to run.
bool CloseSignalled();

/// Registers what exit() is to do before the process ends (null: nothing). One at a time; the
/// function is called at most once.
void SetExitShutdown(void (*shutdown)(void* context), void* context);
/// Runs the registered shutdown now, if one is registered and has not run yet.
void RunExitShutdown();

}  // namespace talvex::app
