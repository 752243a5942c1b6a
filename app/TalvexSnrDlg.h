#pragma once
// CTalvexSnrDlg: the main window (template 102). It owns the reader protocol object, the handle
// of the open port and the graph views of the view table's rows for its whole life. Controls are
// addressed by their template ids; the window's state lives in the controls and in m_hPort.
//
// Choices made for this GUI layer:
// - Where the platform offers no reachable system menu, the About entry is offered in a context
//   menu of the window background (right click) and by Alt+Space; on Windows it is appended to
//   the native system menu.
// - The minimised window's icon is drawn by the platform from the window icon.
// - m_hPort starts as the "no port" value already in the constructor.
// - Whether a test runs is kept in m_testRunning; button 1002's caption shows it and is never
//   read back (the captions may be translated).
// - The first poll after Start is armed with 0 ms: it runs as soon as the event loop is free.
// - The 100 ms pause of Start sleeps through the open port (the real port sleeps the thread; a
//   test's fake port advances its clock).
// - A poll hands the views at most the ten reports its buffers were filled with: a count outside
//   0..10 from ReadReports is taken as 0.
// - Closing the window kills timer 1 before the shutdown commands go out.
// - Ended from outside (SIGTERM, SIGINT, SIGHUP, the native window destroyed by another client,
//   the display connection killed), the window shuts the reader down as the close box does
//   (OutsideClose.h); boxes and menus open over it are closed first, as Esc closes them.
// - The PA alarm must fit the reader's unsigned byte: outside 0..255 it is refused with
//   "数据错误" before the questions (a wider value would go out as its low byte).
// - Port list: "COM1".."COM19", then the serial devices present (PortList.h), then a requested
//   port that is not in the list yet. It is read again each time it opens; a device is listed
//   once (/dev/ttyS0 is COM1; an adapter goes by its /dev/serial/by-id name).
//
// Additions for use as a test instrument, in the menu below the About entry after a separator,
// and from the command line (--log FILE, --reconnect); unused, nothing changes:
// - "记录到文件..." records every report handed to the views (Recording.h); while recording
//   the entry reads "停止记录" and the title ends in "（记录中）". A failed write shows one
//   message and ends the recording only.
// - "保存图像..." writes the three views' pictures as rendered for their client areas, then
//   names the folder in a box ("图像已保存到文件夹：").
// - "断线自动重连" (checkable): when reads fail on two polls in a row during a test, the dead
//   port is closed and the same port name opened again once a second (a timer; nothing polls
//   meanwhile), then the start sequence sent and the polls go on; the graphs keep their
//   samples. While it waits the title ends in "（等待重连）"; Stop, Close or unchecking end the
//   waiting (unchecked, the polls go on quietly on the closed port, as without the entry).
//   A start sequence that fails after reopening closes the port and waits for the next second.
//   The open port is a WatchedPort (it forwards every call) from Open on, so the entry can be
//   checked during a test.
// - "English" (checkable, or --lang en): every text of the window, its menu, its boxes and its
//   views in English (Language.h), and back; the captions "Start"/"Stop" and "Open"/"Close"
//   show the state and stay.
// - Their failures are words of this window, each with the file and the system's reason:
//   "无法创建记录文件：", "写入记录文件失败，记录已停止：", "保存图像失败：".
//   They are also written on stderr, as are a failed open and the device going and coming back.

#include <QBasicTimer>
#include <QIcon>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Dialog.h"
#include "PortList.h"
#include "Reader.h"
#include "Reconnect.h"
#include "Recording.h"
#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"
#include "ViewTable.h"
#include "WatchedPort.h"
#include "WindowMenu.h"

class QCheckBox;
class QComboBox;
class QMenu;

namespace talvex::app {

class NativeCloseWatch;

/// The reader address the window passes to every command.
inline constexpr uint16_t kReaderAddress = 1;

class CTalvexSnrDlg : public CDialog {
  public:
    using PortOpener = std::function<PortHandle(const char* portName, const char* baudText)>;

    explicit CTalvexSnrDlg(QWidget* parent = nullptr);
    ~CTalvexSnrDlg() override;

    // Set before the window opens.
    /// Serial devices appended to the port list after "COM1".."COM19"; by default the devices
    /// present on the machine are read when the window opens and each time the list opens.
    void SetPortDevices(std::vector<QString> devices) { m_portDevices = std::move(devices); }
    /// Where the devices are read from (PortList.h) unless SetPortDevices fixed them.
    void SetDeviceTree(DeviceTree tree) { m_deviceTree = std::move(tree); }
    /// A port name to add to the list (unless it is there) and select when the window opens.
    void SetRequestedPort(const QString& name) { m_requestedPort = name; }
    /// Replaces how Open opens a port (tests hand in a fake port this way).
    void SetPortOpener(PortOpener opener) { m_portOpener = std::move(opener); }
    /// --log FILE: recording into FILE (replaced) from the moment the window opens.
    void SetStartLogFile(const QString& path) { m_startLogFile = path; }

    // The instrument's additions, in the menu below the About entry (TalvexSnrDlgInstrument.cpp).
    /// Starts recording into path (an existing file is replaced); false after its message.
    bool StartRecording(const QString& path);
    void StopRecording();
    bool IsRecording() const { return m_recording.IsOn(); }
    /// Writes snr.png, channel.png and pa.png of the views as shown into folder (created if
    /// missing), then says so with the folder's name; false after its failure message.
    bool SavePictures(const QString& folder);
    /// Reconnecting after the device has gone during a test (off unless --reconnect).
    void SetReconnect(bool on);
    bool Reconnect() const { return m_reconnect; }
    /// True while the device has gone and the port is tried again once a second.
    bool IsWaitingForPort() const { return m_waitingForPort; }

    /// The menu holding the About entry where no native system menu exists (nullptr otherwise).
    QMenu* SystemMenu() const;
    /// The window's command table: the entries of that menu, in order (TalvexSnrDlgCommands.cpp).
    std::span<const WindowCommand> Commands() const { return m_commands; }
    /// Elapse of the armed timer with this id in ms, or -1 when it is not armed.
    int TimerElapse(int id) const;
    /// Ends the window as its close box does, once the boxes and menus open over it have been
    /// closed (as Esc closes them): for signals and a native window destroyed from outside.
    void CloseFromOutside();

    // Handlers (message map).
    void OnSysCommand(unsigned nID);
    void OnButtonOpen();
    void OnButtonStart();
    void OnTimer(int nIDEvent);
    void OnButtonClear();
    void OnButtonSetAlarm();
    void OnButtonGetAlarm();
    void OnButtonSetModDepth();
    void OnButtonSetTiming();
    void OnRadioComplementary();
    void OnRadioFree();
    void OnCheckGroup1();
    void OnCheckGroup2();
    void OnCheckGroup3();
    void OnButtonSetAntenna();
    void OnButtonSetRf();
    void OnButtonSelectAntenna();

    // Members, in declaration order.
    PortHandle m_hPort = InvalidPortHandle();
    QComboBox* m_comboAntCount = nullptr;
    QComboBox* m_comboAntIndex = nullptr;
    QComboBox* m_comboRf = nullptr;
    QCheckBox* m_checkGroup3 = nullptr;
    QCheckBox* m_checkGroup2 = nullptr;
    QCheckBox* m_checkGroup1 = nullptr;
    QCheckBox* m_check3P = nullptr;
    QCheckBox* m_check3N = nullptr;
    QCheckBox* m_check2P = nullptr;
    QCheckBox* m_check2N = nullptr;
    QCheckBox* m_check1P = nullptr;
    QCheckBox* m_check1N = nullptr;
    QComboBox* m_comboModDepth = nullptr;
    QComboBox* m_comboChannel = nullptr;
    /// The graph views, one per row of the view table and in its order, each made by its row.
    const std::vector<std::unique_ptr<CGraphView>> m_views;
    // The rows' views by name.
    CStaticChannel& m_viewChannel;
    CStaticPa& m_viewPa;
    CStaticSnr& m_viewSnr;
    QComboBox* m_comboBaud = nullptr;
    QComboBox* m_comboPort = nullptr;
    int32_t m_nB20Alarm = 0;
    int32_t m_nPaAlarm = 0;
    uint32_t m_nFwt = 0;
    int32_t m_nGroup1Polarity = -1;
    int32_t m_nGroup2Polarity = -1;
    int32_t m_nGroup3Polarity = -1;
    int32_t m_nAntennaMode = -1;
    int32_t m_nNrt = 0;
    QIcon m_hIcon;
    CReader m_reader;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnClicked(int id) override;
    void OnDestroy() override;
    QWidget* GraphControl(int id) override;
    double LayoutScale(const DialogUnits& units) const override;

    void OnLanguageChange() override;
    bool CaptionShowsState(int id) const override;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    static constexpr int kPollTimer = 1;
    struct AntennaGroup;
    static const AntennaGroup kAntennaGroups[3];

    /// Calls visit(row, view) for each row of the view table with the window's view of it.
    template <class Visit>
    void ForEachView(Visit visit) const {
        const auto rows = views::ViewTable();
        for (size_t i = 0; i < rows.size(); ++i) visit(rows[i], *m_views[i]);
    }

    std::vector<WindowCommand> MakeCommands();
    /// The menu of the command table: the About entry and the additions below it.
    void CreateWindowMenu();
    /// The caption, then "（记录中）" while recording and "（等待重连）" while waiting for the
    /// port.
    void UpdateTitle();
    /// The title and the menu's entries after a change of what they show.
    void UpdateCommandState();
    void OnAboutCommand();
    void OnRecordCommand();
    void OnSavePicturesCommand();
    /// Opens the port through the open hook, watched for failing reads.
    PortHandle OpenWatchedPort(const QByteArray& portName, const QByteArray& baudText);
    /// Writes one poll to the recording, if one runs; a failure ends it with a message.
    void RecordPoll(const report::ReportBatch& poll);
    /// After a poll: true when the device has gone and reconnecting has taken over.
    bool WaitIfPortGone();
    void TryReconnect();
    /// Closes the dead port and tries it again once a second.
    void WaitForPort();
    void EndWaitingForPort();
    /// The stop branch of Start/Stop.
    void StopTest();
    /// The close branch of Open/Close (a running test is stopped first).
    void ClosePortAndControls();
    /// Arms the poll timer: at once (the first poll of a test, or after a full poll), or for
    /// the next poll 50 ms on.
    void ArmPoll(bool atOnce);
    /// The shutdown a closing window sends to a reader still connected, then the port closed.
    void ShutDownReader();
    static void ShutDownAtExit(void* window);
    void InitPortList();
    /// The list: the template's "COMn", the devices present, the requested and the chosen port.
    void FillPortList();
    /// Where entries holds name, or another name of its device; -1 when none.
    int PortIndexOf(const QStringList& entries, const QString& name) const;
    void SelectRequestedPort();
    void SetTimer(int id, int elapseMs);
    void KillTimer(int id);
    void EnableDlgItem(int id, bool enable);
    bool IsPortOpen() const;
    void OnCheckGroup(const AntennaGroup& group);
    void OnRadioMode(bool freeMode);
    /// A message box of this window: the application name as caption unless one is given.
    void MessageBox(const char* text);
    bool AskYesNo(const char* text);

    std::vector<WindowCommand> m_commands = MakeCommands();
    std::unique_ptr<WindowMenu> m_windowMenu;
    CRecording m_recording;
    QString m_startLogFile;
    bool m_testRunning = false;  // between a Start that succeeded and Stop (button 1002 "Stop")
    bool m_reconnect = false;
    bool m_waitingForPort = false;
    QBasicTimer m_reconnectTimer;
    std::unique_ptr<WatchedPort> m_watchedPort;
    DeviceGoneWatch m_goneWatch;
    QByteArray m_openPortName;  // what Open opened, for reconnecting
    QByteArray m_openBaudText;
    test::StartFailure m_reconnectRefusal = test::StartFailure::None;  // the last one said
    std::unique_ptr<NativeCloseWatch> m_destroyWatch;
    QBasicTimer m_timer;
    int m_timerElapse = -1;
    std::optional<std::vector<QString>> m_portDevices;
    DeviceTree m_deviceTree;
    int m_designedPortCount = 0;
    QString m_requestedPort;
    PortOpener m_portOpener;
};

}  // namespace talvex::app
