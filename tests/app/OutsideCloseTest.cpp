// The window ended from outside by a signal: it closes as the close box does, so the shutdown
// reaches the reader, and a box open over it is closed first (answered as Esc would).

#include <signal.h>

#include <QLineEdit>
#include <QTimer>
#include <cstring>

#include "OutsideClose.h"
#include "SimReader.h"

namespace talvex::app::testing {
namespace {

using OutsideClose = SimReaderTest;

TEST_F(OutsideClose, EachSignalShutsTheReaderDownAsTheCloseBoxDoes) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        StartWith();
        seen = 0;
        const CloseOnSignals closer([this] { dlg->CloseFromOutside(); });
        Click(IDC_BUTTON_OPEN);
        Click(IDC_BUTTON_START);
        ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 2; }));
        NewRequests();
        raise(signal);
        ASSERT_TRUE(RunUntil([&] { return dlg->IsDestroyed(); }));
        EXPECT_EQ(NewRequests(), (Frames{kConfigSystem0, kControlRfReset, kRunTest0}));
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->m_hPort, InvalidPortHandle());
        EXPECT_TRUE(messages.Requests().empty());
        TearDown();
    }
}

TEST_F(OutsideClose, ABoxOpenOverTheWindowIsClosedFirst) {
    StartWith();
    const CloseOnSignals closer([this] { dlg->CloseFromOutside(); });
    Click(IDC_BUTTON_OPEN);
    NewRequests();
    // The real question box, not the recorder: it runs its own event loop until closed.
    MessageBoxHandler recorder = SetMessageBoxHandler({});
    Edit(IDC_EDIT_PAALARM)->setText(QStringLiteral("64"));
    bool boxWasOpen = false;
    QTimer::singleShot(200, [&] {
        boxWasOpen = QApplication::activeModalWidget() != nullptr;
        raise(SIGTERM);
    });
    Click(IDC_BUTTON_SETALARM);  // returns once the box has been closed: answered No
    SetMessageBoxHandler(std::move(recorder));
    EXPECT_TRUE(boxWasOpen);
    ASSERT_TRUE(RunUntil([&] { return dlg->IsDestroyed(); }));
    EXPECT_EQ(NewRequests(), (Frames{kConfigSystem0, kControlRfReset, kRunTest0}))
        << "the alarm was not sent";
}

}  // namespace
}  // namespace talvex::app::testing
