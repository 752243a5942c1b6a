// The main window as a test instrument: recording the reports to a file, saving the views'
// pictures, and reconnecting after the device has gone. Offered in the menu below the About
// entry and by the command line; unused, the window behaves as it always has.

#include <QDateTime>
#include <QDir>
#include <QTimer>

#include "ControlIds.h"
#include "FailureDetails.h"
#include "FileDialogs.h"
#include "Language.h"
#include "MessageBox.h"
#include "OutsideClose.h"
#include "PictureFiles.h"
#include "TalvexSnrDlg.h"
#include "WindowTexts.h"

namespace talvex::app {
namespace {

using namespace texts;

// "20261222-072200": the default names of a recording and of a picture folder.
QString NowStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString Caption() {
    return QString::fromStdString(MainWindowTemplate().caption);
}

}  // namespace

void CTalvexSnrDlg::UpdateTitle() {
    QString title = Caption();
    if (IsRecording()) title += Tr(kRecordingSuffix);
    if (IsWaitingForPort()) title += Tr(kWaitingSuffix);
    if (windowTitle() != title) setWindowTitle(title);
}

// ---- Recording ----

void CTalvexSnrDlg::OnRecordCommand() {
    if (IsRecording()) {
        StopRecording();
        return;
    }
    const QString path = AskSavePath(
        this, {Tr(kRecord).remove(QStringLiteral("...")),
               QDir::current().filePath(QStringLiteral("TalvexSnr-%1.csv").arg(NowStamp())),
               QStringLiteral("CSV (*.csv);;* (*)")});
    if (!path.isEmpty()) StartRecording(path);
}

bool CTalvexSnrDlg::StartRecording(const QString& path) {
    const QString reason = m_recording.Start(path);
    UpdateCommandState();
    if (reason.isEmpty()) return true;
    ShowFailure(this, Tr(kCannotRecord) + path + u'\n' + reason,
                FileFailureDetails(FileFailure::CreateRecording, path, reason),
                QStringLiteral("cannot record to %1: %2").arg(path, reason));
    return false;
}

void CTalvexSnrDlg::StopRecording() {
    m_recording.Stop();
    UpdateCommandState();
}

void CTalvexSnrDlg::RecordPoll(const report::ReportBatch& poll) {
    if (!IsRecording() || m_recording.WritePoll(poll)) return;
    UpdateCommandState();
    const QString path = m_recording.Path();
    const QString reason = m_recording.Reason();
    TellStderr(QStringLiteral("recording to %1 stopped: %2").arg(path, reason));
    // Shown once the poll is over and the next one armed: the test goes on under the box.
    QTimer::singleShot(0, this, [this, path, reason] {
        if (IsDestroyed()) return;
        ShowMessageBox(this, {Tr(kRecordingFailed) + path + u'\n' + reason,
                              {},
                              MessageButtons::Ok,
                              MessageIcon::None,
                              FileFailureDetails(FileFailure::WriteRecording, path, reason)});
    });
}

// ---- Pictures ----

void CTalvexSnrDlg::OnSavePicturesCommand() {
    const QString folder =
        AskSavePath(this, {Tr(kSavePictures).remove(QStringLiteral("...")),
                           QDir::current().filePath(QStringLiteral("TalvexSnr-%1").arg(NowStamp())),
                           {}});
    if (!folder.isEmpty()) SavePictures(folder);
}

bool CTalvexSnrDlg::SavePictures(const QString& folder) {
    const QDir dir(folder);
    QString reason = views::MakePictureFolder(folder);
    QString failed = reason.isEmpty() ? QString() : folder;
    ForEachView([&](const views::ViewEntry& row, CGraphView& view) {
        if (!reason.isEmpty()) return;  // the first failure ends the saving
        // What a paint of the client area shows, rendered as talvex-render renders it.
        const QString path = dir.filePath(QString::fromLatin1(row.pictureFile));
        reason = views::SavePicture(view.Render(view.contentsRect().size()), path);
        if (!reason.isEmpty()) failed = path;
    });
    if (reason.isEmpty()) {
        ShowMessageBox(this, Tr(kPicturesSaved) + QDir::toNativeSeparators(dir.absolutePath()));
        return true;
    }
    ShowFailure(this, Tr(kCannotSavePictures) + failed + u'\n' + reason,
                FileFailureDetails(FileFailure::SavePicture, failed, reason),
                QStringLiteral("cannot save %1: %2").arg(failed, reason));
    return false;
}

// ---- Reconnecting ----

void CTalvexSnrDlg::SetReconnect(bool on) {
    m_reconnect = on;
    UpdateCommandState();
    if (on && m_testRunning && !IsPortOpen() && !IsWaitingForPort()) {
        // Checked again after the device went: the waiting resumes.
        WaitForPort();
        return;
    }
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
    WaitForPort();
    return true;
}

void CTalvexSnrDlg::WaitForPort() {
    KillTimer(kPollTimer);
    m_reader.ClosePort(m_hPort);
    m_hPort = InvalidPortHandle();
    m_goneWatch.Reset();
    m_reconnectRefusal = test::StartFailure::None;
    m_waitingForPort = true;
    UpdateTitle();
    m_reconnectTimer.start(static_cast<int>(kReconnectIntervalMs), this);
}

void CTalvexSnrDlg::TryReconnect() {
    const QByteArray name = m_openPortName;
    const QByteArray baud = m_openBaudText;
    test::StartFailure refused = test::StartFailure::None;
    const PortHandle port = ReopenAndStart(
        m_reader, [this, &name, &baud] { return OpenWatchedPort(name, baud); },
        AnsweredStart(m_reader, kReaderAddress), CloseSignalled, &refused);
    if (!IsPortHandle(port)) {
        // Back but not starting: said once per refusal, then tried again at the next tick.
        if (refused != test::StartFailure::None && refused != m_reconnectRefusal) {
            TellStderr(
                QStringLiteral("the device on %1 is back but the start failed (%2); trying "
                               "again every second")
                    .arg(QString::fromUtf8(name), QString::fromLatin1(StartStepName(refused))));
        }
        m_reconnectRefusal = refused;
        return;
    }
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
