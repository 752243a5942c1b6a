#pragma once
// The window ended from outside the program: each way leads to what the close box does, so that
// the shutdown of the reader runs.
// - CloseOnSignals: SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl-C in the terminal) write a
//   byte to a pipe; a QSocketNotifier reads it on the GUI thread and calls the closer there.
//   A SIGHUP ignored at start (nohup) stays ignored. POSIX only; on Windows it installs nothing.
// - NativeDestroyWatch: another X11 client destroyed the window (xdotool windowclose): the
//   DestroyNotify of its native window calls the closer. Installed only on the xcb platform.
// - SetExitShutdown: the platform layer itself ends the process with exit() (Qt does when its
//   X11 connection is killed, as xkill or a window manager's kill do); the registered shutdown
//   then runs from atexit. It must not use Qt: plain reader calls only.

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

class NativeDestroyWatch final : public QAbstractNativeEventFilter {
  public:
    /// Watches window's native window while this object lives (nothing on other platforms).
    NativeDestroyWatch(const QWidget* window, std::function<void()> close);
    ~NativeDestroyWatch() override;
    NativeDestroyWatch(const NativeDestroyWatch&) = delete;
    NativeDestroyWatch& operator=(const NativeDestroyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    const QWidget* m_window;
    std::function<void()> m_close;
    bool m_installed = false;
};

/// Registers what exit() is to do before the process ends (null: nothing). One at a time; the
/// function is called at most once.
void SetExitShutdown(void (*shutdown)(void* context), void* context);

}  // namespace talvex::app
