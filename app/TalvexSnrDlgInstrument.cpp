// The main window as a test instrument: recording the reports to a file, saving the views'
// pictures, and reconnecting after the device has gone. Offered in the menu below the About
// entry and by the command line; unused, the window behaves as it always has.

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QTimer>

#include "ControlIds.h"
#include "FailureDetails.h"
#include "FileDialogs.h"
#include "MessageBox.h"
#include "PictureFiles.h"
#include "TalvexSnrDlg.h"

#ifdef Q_OS_WIN
#include "SystemMenuWin.h"
#endif

namespace talvex::app {
namespace {

const char kRecordText[] = "记录到文件...";
const char kStopRecordingText[] = "停止记录";
const char kSavePicturesText[] = "保存图像...";
const char kReconnectText[] = "断线自动重连";
const char kRecordingSuffix[] = "（记录中）";
const char kWaitingSuffix[] = "（等待重连）";

const char kCannotRecord[] = "无法创建记录文件：";
const char kRecordingFailed[] = "写入记录文件失败，记录已停止：";
const char kCannotSavePictures[] = "保存图像失败：";
const char kPicturesSaved[] = "图像已保存到文件夹：";

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// "20261222-072200": the default names of a recording and of a picture folder.
QString NowStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString Caption() {
    return QString::fromStdString(MainWindowTemplate().caption);
}

}  // namespace

void CTalvexSnrDlg::AddInstrumentEntries() {
    m_instrumentEntries = true;
#ifdef Q_OS_WIN
    const auto hwnd = static_cast<uintptr_t>(winId());
    AppendSystemMenuItem(hwnd, nullptr, 0);
    AppendSystemMenuItem(hwnd, Utf8(kRecordText).toStdWString().c_str(), IDM_RECORD);
    AppendSystemMenuItem(hwnd, Utf8(kSavePicturesText).toStdWString().c_str(), IDM_SAVEPICTURES);
    AppendSystemMenuItem(hwnd, Utf8(kReconnectText).toStdWString().c_str(), IDM_RECONNECT);
#else
    if (m_systemMenu == nullptr) m_systemMenu = new QMenu(this);
    m_systemMenu->addSeparator();
    m_recordAction =
        m_systemMenu->addAction(Utf8(kRecordText), this, [this] { OnSysCommand(IDM_RECORD); });
    m_systemMenu->addAction(Utf8(kSavePicturesText), this,
                            [this] { OnSysCommand(IDM_SAVEPICTURES); });
    m_reconnectAction = m_systemMenu->addAction(Utf8(kReconnectText), this,
                                                [this] { OnSysCommand(IDM_RECONNECT); });
    m_reconnectAction->setCheckable(true);
#endif
    UpdateInstrumentEntries();
}

void CTalvexSnrDlg::UpdateTitle() {
    QString title = Caption();
    if (IsRecording()) title += Utf8(kRecordingSuffix);
    if (IsWaitingForPort()) title += Utf8(kWaitingSuffix);
    if (windowTitle() != title) setWindowTitle(title);
}

void CTalvexSnrDlg::UpdateInstrumentEntries() {
    UpdateTitle();
    if (!m_instrumentEntries) return;  // set before the window opens: shown once it does
    const QString recordText = Utf8(IsRecording() ? kStopRecordingText : kRecordText);
#ifdef Q_OS_WIN
    const auto hwnd = static_cast<uintptr_t>(winId());
    UpdateSystemMenuItem(hwnd, IDM_RECORD, recordText.toStdWString().c_str(), false);
    UpdateSystemMenuItem(hwnd, IDM_RECONNECT, Utf8(kReconnectText).toStdWString().c_str(),
                         m_reconnect);
#else
    if (m_recordAction != nullptr) m_recordAction->setText(recordText);
    if (m_reconnectAction != nullptr) m_reconnectAction->setChecked(m_reconnect);
#endif
}

// ---- Recording ----

void CTalvexSnrDlg::OnRecordCommand() {
    if (IsRecording()) {
        StopRecording();
        return;
    }
    const QString path = AskSavePath(
        this, {Utf8(kRecordText).remove(QStringLiteral("...")),
               QDir::current().filePath(QStringLiteral("TalvexSnr-%1.csv").arg(NowStamp())),
               QStringLiteral("CSV (*.csv);;* (*)")});
    if (!path.isEmpty()) StartRecording(path);
}

bool CTalvexSnrDlg::StartRecording(const QString& path) {
    const QString reason = m_recording.Start(path);
    UpdateInstrumentEntries();
    if (reason.isEmpty()) return true;
    ShowFailure(this, Utf8(kCannotRecord) + path + u'\n' + reason,
                FileFailureDetails(FileFailure::CreateRecording, path, reason),
                QStringLiteral("cannot record to %1: %2").arg(path, reason));
    return false;
}

void CTalvexSnrDlg::StopRecording() {
    m_recording.Stop();
    UpdateInstrumentEntries();
}

void CTalvexSnrDlg::RecordPoll(int count, const SnrRecord* records, const int16_t* channel,
                               const int16_t* b20Temp, const int16_t* paTemp) {
    if (!IsRecording() || m_recording.WritePoll(count, records, channel, b20Temp, paTemp)) {
        return;
    }
    UpdateInstrumentEntries();
    const QString path = m_recording.Path();
    const QString reason = m_recording.Reason();
    TellStderr(QStringLiteral("recording to %1 stopped: %2").arg(path, reason));
    // Shown once the poll is over and the next one armed: the test goes on under the box.
    QTimer::singleShot(0, this, [this, path, reason] {
        if (IsDestroyed()) return;
        ShowMessageBox(this, {Utf8(kRecordingFailed) + path + u'\n' + reason,
                              {},
                              MessageButtons::Ok,
                              MessageIcon::None,
                              FileFailureDetails(FileFailure::WriteRecording, path, reason)});
    });
}

// ---- Pictures ----

void CTalvexSnrDlg::OnSavePicturesCommand() {
    const QString folder =
        AskSavePath(this, {Utf8(kSavePicturesText).remove(QStringLiteral("...")),
                           QDir::current().filePath(QStringLiteral("TalvexSnr-%1").arg(NowStamp())),
                           {}});
    if (!folder.isEmpty()) SavePictures(folder);
}

bool CTalvexSnrDlg::SavePictures(const QString& folder) {
    const QDir dir(folder);
    QString failed;
    QString reason;
    if (!dir.mkpath(QStringLiteral("."))) {
        failed = folder;
        reason = QStringLiteral("the folder cannot be created");
    }
    const std::pair<CGraphView*, const char*> pictures[] = {
        {&m_viewSnr, views::kSnrPictureFile},
        {&m_viewChannel, views::kChannelPictureFile},
        {&m_viewPa, views::kPaPictureFile}};
    for (const auto& [view, name] : pictures) {
        if (!reason.isEmpty()) break;
        // What a paint of the client area shows, rendered as talvex-render renders it.
        const QString path = dir.filePath(QString::fromLatin1(name));
        reason = views::SavePicture(view->Render(view->contentsRect().size()), path);
        if (!reason.isEmpty()) failed = path;
    }
    if (reason.isEmpty()) {
        ShowMessageBox(this, Utf8(kPicturesSaved) + QDir::toNativeSeparators(dir.absolutePath()));
        return true;
    }
    ShowFailure(this, Utf8(kCannotSavePictures) + failed + u'\n' + reason,
                FileFailureDetails(FileFailure::SavePicture, failed, reason),
                QStringLiteral("cannot save %1: %2").arg(failed, reason));
    return false;
}

// ---- Reconnecting ----

void CTalvexSnrDlg::SetReconnect(bool on) {
    m_reconnect = on;
    UpdateInstrumentEntries();
    if (on || !IsWaitingForPort()) return;
    // Switched off while waiting: the test goes on as without the entry, on the closed port.
    EndWaitingForPort();
    ArmPoll(false);
}

PortHandle CTalvexSnrDlg::OpenWatchedPort(const QByteArray& portName, const QByteArray& baudText) {
    const PortHandle port = m_portOpener(portName.constData(), baudText.constData());
    if (!IsPortHandle(port)) return port;
    m_openPortName = portName;
    m_openBaudText = baudText;
    m_goneWatch.Reset();
    m_watchedPort = std::make_unique<WatchedPort>(port);
    return m_watchedPort.get();
}

bool CTalvexSnrDlg::WaitIfPortGone() {
    const bool failing =
        m_watchedPort != nullptr && m_hPort == m_watchedPort.get() && m_watchedPort->ReadsFailing();
    if (!m_goneWatch.AfterPoll(failing) || !m_reconnect) return false;
    TellStderr(QStringLiteral("the device on %1 has gone; opening it again every second")
                   .arg(QString::fromUtf8(m_openPortName)));
    m_reader.ClosePort(m_hPort);
    m_hPort = InvalidPortHandle();
    m_goneWatch.Reset();
    m_waitingForPort = true;
    UpdateTitle();
    m_reconnectTimer.start(static_cast<int>(kReconnectIntervalMs), this);
    return true;
}

void CTalvexSnrDlg::TryReconnect() {
    const QByteArray name = m_openPortName;
    const QByteArray baud = m_openBaudText;
    const PortHandle port = ReopenAndStart(
        m_reader, [this, &name, &baud] { return OpenWatchedPort(name, baud); }, kReaderAddress);
    if (!IsPortHandle(port)) return;  // again at the next tick
    EndWaitingForPort();
    m_hPort = port;
    TellStderr(QStringLiteral("the device on %1 is back; the test goes on")
                   .arg(QString::fromUtf8(m_openPortName)));
    ArmPoll(true);
}

void CTalvexSnrDlg::EndWaitingForPort() {
    if (!m_waitingForPort) return;
    m_waitingForPort = false;
    m_reconnectTimer.stop();
    UpdateTitle();
}

}  // namespace talvex::app
