// TalvexSnr --demo: the application starts the simulated reader, the window opens on it, and
// Open and Start fill the graphs.

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "SimReader.h"
#include "TalvexSnr.h"

namespace talvex::app::testing {
namespace {

// Open, Start, a few samples on the SNR graph, then the window closed; returns the samples.
int OpenStartAndSample(CTalvexSnrDlg* dlg) {
    qobject_cast<QAbstractButton*>(dlg->GetDlgItem(IDC_BUTTON_OPEN))->click();
    qobject_cast<QAbstractButton*>(dlg->GetDlgItem(IDC_BUTTON_START))->click();
    RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 5; });
    const int samples = dlg->m_viewSnr.SampleCount();
    dlg->close();
    return samples;
}

TEST(Demo, TheWindowOpensOnTheSimulatedReaderAndGraphsFill) {
    MessageRecorder messages;
    CTalvexSnrApp app;
    app.m_options.demo = true;
    QString port;
    int samples = 0;
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<CTalvexSnrDlg*>(app.m_pMainWnd);
        ASSERT_NE(dlg, nullptr);
        auto* combo = qobject_cast<QComboBox*>(dlg->GetDlgItem(IDC_COMBO_PORT));
        port = combo->currentText();
        EXPECT_EQ(combo->currentIndex(), combo->count() - 1) << "added after the others";
        samples = OpenStartAndSample(dlg);
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_exitCode, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(port.startsWith("/dev/")) << port.toStdString();
    EXPECT_GE(samples, 5);
    EXPECT_TRUE(messages.Requests().empty());
}

// --demo --log FILE --reconnect: the window records from the start with reconnecting on.
TEST(Demo, LogAndReconnectGoWithTheDemo) {
    MessageRecorder messages;
    QTemporaryDir dir;
    const QString log = dir.filePath("demo.csv");
    CTalvexSnrApp app;
    app.m_options.demo = true;
    app.m_options.logFile = log;
    app.m_options.reconnect = true;
    bool recording = false;
    bool reconnect = false;
    int samples = 0;
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<CTalvexSnrDlg*>(app.m_pMainWnd);
        ASSERT_NE(dlg, nullptr);
        recording = dlg->IsRecording();
        reconnect = dlg->Reconnect();
        samples = OpenStartAndSample(dlg);
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(recording);
    EXPECT_TRUE(reconnect);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), samples + 1) << "the header and a row per sample";
    EXPECT_TRUE(messages.Requests().empty());
}

}  // namespace
}  // namespace talvex::app::testing
