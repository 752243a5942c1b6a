// The main window at work: opening and closing the port, starting and stopping a test, the
// poll timer that moves reports into the graphs, clearing them, and the shutdown.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QTimerEvent>

#include "ControlIds.h"
#include "FailureDetails.h"
#include "Language.h"
#include "MessageBox.h"
#include "OutsideClose.h"
#include "PortOpenError.h"
#include "ReportBatch.h"
#include "ReportLayout.h"
#include "TalvexSnrDlg.h"
#include "TestSequence.h"
#include "WindowTexts.h"

namespace talvex::app {
namespace {

constexpr int kAtOnceMs = 0;    // as soon as the event loop has handled what is pending
constexpr int kPollGapMs = 50;  // from the end of one poll to the start of the next

const QString kStart = QStringLiteral("Start");
const QString kStop = QStringLiteral("Stop");

// Enabled by a successful open, disabled again by Close, in this order.
constexpr int kPortControls[] = {
    IDC_BUTTON_START,     IDC_BUTTON_SETALARM,     IDC_BUTTON_GETALARM, IDC_BUTTON_SETMODDEPTH,
    IDC_BUTTON_SETTIMING, IDC_RADIO_COMPLEMENTARY, IDC_RADIO_FREE,      IDC_BUTTON_SETANTENNA,
    IDC_BUTTON_SETRF,     IDC_BUTTON_SELECTANTENNA};
// Disabled while a test runs, in this order.
constexpr int kSettingsButtons[] = {
    IDC_BUTTON_SETALARM,    IDC_BUTTON_GETALARM, IDC_BUTTON_SETTIMING,    IDC_BUTTON_SETANTENNA,
    IDC_BUTTON_SETMODDEPTH, IDC_BUTTON_SETRF,    IDC_BUTTON_SELECTANTENNA};
// Unchecked and disabled by Close, in this order.
constexpr int kAntennaChecks[] = {IDC_CHECK_1P,     IDC_CHECK_1N,     IDC_CHECK_2P,
                                  IDC_CHECK_2N,     IDC_CHECK_3P,     IDC_CHECK_3N,
                                  IDC_CHECK_GROUP1, IDC_CHECK_GROUP2, IDC_CHECK_GROUP3};

}  // namespace

bool CTalvexSnrDlg::IsPortOpen() const {
    return IsPortHandle(m_hPort);
}

void CTalvexSnrDlg::OnButtonOpen() {
    if (m_hPort != InvalidPortHandle() || IsWaitingForPort()) {
        ClosePortAndControls();
        return;
    }
    const QByteArray portName = GetDlgItemText(IDC_COMBO_PORT).toUtf8();
    const QByteArray baudText = GetDlgItemText(IDC_COMBO_BAUD).toUtf8();
    m_hPort = OpenWatchedPort(portName, baudText);
    if (IsPortOpen()) {
        m_comboPort->setEnabled(false);
        m_comboBaud->setEnabled(false);
        for (int id : kPortControls) EnableDlgItem(id, true);
        SetDlgItemText(IDC_BUTTON_OPEN, QStringLiteral("Close"));
    } else {
        // The box keeps its one text; why goes to its details and to the terminal.
        const OpenFailure failure = LastOpenFailure(portName.constData(), baudText.constData());
        ShowFailure(this, Tr(texts::kOpenError), OpenFailureDetails(failure),
                    QString::fromLocal8Bit(DescribeOpenFailure(failure).c_str()));
        m_hPort = InvalidPortHandle();
    }
}

void CTalvexSnrDlg::ClosePortAndControls() {
    if (m_testRunning) StopTest();
    m_reader.ClosePort(m_hPort);
    m_hPort = InvalidPortHandle();
    m_comboPort->setEnabled(true);
    m_comboBaud->setEnabled(true);
    SetDlgItemText(IDC_BUTTON_OPEN, QStringLiteral("Open"));
    for (int id : kPortControls) EnableDlgItem(id, false);
    for (int id : kAntennaChecks) {
        auto* check = qobject_cast<QCheckBox*>(GetDlgItem(id));
        check->setChecked(false);
        check->setEnabled(false);
    }
    OnCheckGroup1();
    OnCheckGroup2();
    OnCheckGroup3();
    m_nAntennaMode = -1;
    m_nGroup1Polarity = -1;
    m_nGroup2Polarity = -1;
    m_nGroup3Polarity = -1;
    UpdateData(false);
}

void CTalvexSnrDlg::OnButtonStart() {
    if (!m_testRunning) {
        const test::StartFailure failure = test::StartTest(m_reader, m_hPort, kReaderAddress);
        if (failure != test::StartFailure::None) {
            MessageBox(StartFailureText(failure));
            return;
        }
        m_testRunning = true;
        SetDlgItemText(IDC_BUTTON_START, kStop);
        for (int id : kSettingsButtons) EnableDlgItem(id, false);
        ArmPoll(true);
        return;
    }
    // Waiting for a device that has gone: no port is left to stay open, so Stop ends as Close.
    if (IsWaitingForPort()) {
        ClosePortAndControls();
        return;
    }
    StopTest();
}

void CTalvexSnrDlg::StopTest() {
    EndWaitingForPort();
    test::EndTest(m_reader, m_hPort, kReaderAddress);
    KillTimer(kPollTimer);
    m_testRunning = false;
    SetDlgItemText(IDC_BUTTON_START, kStart);
    for (int id : kSettingsButtons) EnableDlgItem(id, true);
    test::ResetAfterTest(m_reader, m_hPort, kReaderAddress);
}

void CTalvexSnrDlg::OnTimer(int nIDEvent) {
    if (nIDEvent != kPollTimer || IsDestroyed()) return;
    KillTimer(kPollTimer);
    const report::ReportBatch poll = report::ReadBatch(m_reader, m_hPort);
    if (poll.count != 0) {
        ForEachView(
            [&poll](const views::ViewEntry& row, CGraphView& view) { row.addData(view, poll); });
        RecordPoll(poll);
    }
    if (WaitIfPortGone()) return;
    // A full poll means more may be queued: the next one follows at once, so that a reader
    // sending more than ten reports per 50 ms is kept up with instead of falling behind.
    ArmPoll(poll.count == report::kMaxReportsPerPoll);
}

void CTalvexSnrDlg::OnButtonClear() {
    ForEachView([](const views::ViewEntry&, CGraphView& view) { view.ClearData(); });
}

void CTalvexSnrDlg::OnDestroy() {
    SetExitShutdown(nullptr, nullptr);
    m_destroyWatch.reset();
    KillTimer(kPollTimer);
    EndWaitingForPort();
    ShutDownReader();
    m_recording.Stop();
}

void CTalvexSnrDlg::ShutDownReader() {
    if (!IsPortOpen()) return;
    test::ShutDown(m_reader, m_hPort, kReaderAddress);
    m_reader.ClosePort(m_hPort);
    m_hPort = InvalidPortHandle();
}

void CTalvexSnrDlg::ShutDownAtExit(void* window) {
    static_cast<CTalvexSnrDlg*>(window)->ShutDownReader();
}

void CTalvexSnrDlg::CloseFromOutside() {
    if (IsDestroyed()) return;
    // A nested event loop (a box, a dialog, a menu) ends first, so that its handler finishes.
    QWidget* inner = QApplication::activePopupWidget();
    if (inner == nullptr && QApplication::activeModalWidget() != this) {
        inner = QApplication::activeModalWidget();
    }
    if (inner != nullptr) {
        if (auto* dialog = qobject_cast<QDialog*>(inner)) {
            dialog->reject();
        } else {
            inner->close();
        }
        constexpr int kRetryMs = 10;
        QTimer::singleShot(kRetryMs, this, [this] { CloseFromOutside(); });
        return;
    }
    reject();
}

void CTalvexSnrDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        OnTimer(kPollTimer);
        return;
    }
    if (event->timerId() == m_reconnectTimer.timerId()) {
        TryReconnect();
        return;
    }
    CDialog::timerEvent(event);
}

void CTalvexSnrDlg::ArmPoll(bool atOnce) {
    SetTimer(kPollTimer, atOnce ? kAtOnceMs : kPollGapMs);
}

void CTalvexSnrDlg::SetTimer(int, int elapseMs) {
    m_timerElapse = elapseMs;
    m_timer.start(elapseMs, Qt::PreciseTimer, this);
}

void CTalvexSnrDlg::KillTimer(int) {
    m_timer.stop();
    m_timerElapse = -1;
}

int CTalvexSnrDlg::TimerElapse(int id) const {
    return id == kPollTimer ? m_timerElapse : -1;
}

void CTalvexSnrDlg::MessageBox(const char* text) {
    ShowMessageBox(this, Tr(text));
}

bool CTalvexSnrDlg::AskYesNo(const char* text) {
    return ShowMessageBox(this, Tr(text), Tr(texts::kQuestionCaption), MessageButtons::YesNo,
                          MessageIcon::Question) == MessageAnswer::Yes;
}

}  // namespace talvex::app
