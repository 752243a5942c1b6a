// The window's own ways on Windows, with real native windows: the native system menu holding the
// About entry and the additions below it, their commands reaching the window; the session's end
// (WM_ENDSESSION) sending the reader the shutdown before the message has been answered, since
// Windows may end the process right after.

#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "FakeReader.h"
#include "FileDialogs.h"
#include "Language.h"
#include "SequenceFrames.h"

// After the window's headers: windows.h defines IDOK and IDCANCEL as macros.
#include <windows.h>

namespace talvex::app::testing {
namespace {

struct MenuItem {
    unsigned id;
    bool separator;
    bool checked;
    QString text;
    bool operator==(const MenuItem&) const = default;
};

void PrintTo(const MenuItem& item, std::ostream* os) {
    *os << item.id << (item.separator ? " ----" : " \"" + item.text.toStdString() + '"')
        << (item.checked ? " [x]" : "");
}

std::vector<MenuItem> SystemMenuItems(HWND window) {
    std::vector<MenuItem> items;
    HMENU menu = GetSystemMenu(window, FALSE);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text / sizeof text[0];
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        items.push_back({info.wID, (info.fType & MFT_SEPARATOR) != 0,
                         (info.fState & MFS_CHECKED) != 0, QString::fromWCharArray(text)});
    }
    return items;
}

// The system menu's items from the separator above About on, as the command table says they
// read now (each separator a row of its own, ids 0).
std::vector<MenuItem> RowsAsItems(std::span<const WindowCommand> rows) {
    std::vector<MenuItem> items;
    for (const WindowCommand& row : rows) {
        const bool separator = row.id == kMenuSeparator;
        items.push_back({row.id, separator, !separator && row.checked && row.checked(),
                         separator ? QString() : row.text()});
    }
    return items;
}

std::vector<MenuItem> ItemsFromAboutsSeparator(HWND window) {
    std::vector<MenuItem> items = SystemMenuItems(window);
    auto about = std::find_if(items.begin(), items.end(),
                              [](const MenuItem& item) { return item.id == IDM_ABOUTBOX; });
    if (about == items.end() || about == items.begin()) return {};
    items.erase(items.begin(), about - 1);
    for (MenuItem& item : items) {
        if (item.separator) item = {0, true, false, {}};
    }
    return items;
}

Request FromHex(const char* hex) {
    Bytes bytes;
    for (const QByteArray& pair : QByteArray(hex).split(' ')) {
        bytes.push_back(static_cast<uint8_t>(pair.toUInt(nullptr, 16)));
    }
    return Decode(bytes);
}

const std::vector<Request> kShutdown = {FromHex(talvex::testing::kConfigSystem0),
                                        FromHex(talvex::testing::kControlRfReset),
                                        FromHex(talvex::testing::kRunTest0)};

class WindowWin32 : public FakeReaderTest {
  protected:
    HWND Window() const { return reinterpret_cast<HWND>(dlg->winId()); }
    void SystemCommand(unsigned id) const { SendMessageW(Window(), WM_SYSCOMMAND, id, 0); }
    MenuItem Entry(unsigned id) const {
        for (const MenuItem& item : SystemMenuItems(Window())) {
            if (item.id == id && !item.separator) return item;
        }
        return {0, false, false, QStringLiteral("(missing)")};
    }
    void StartTest() {
        Click(IDC_BUTTON_OPEN);
        Click(IDC_BUTTON_START);
        Sent();
    }
};

TEST_F(WindowWin32, TheSystemMenuEndsWithAboutAndTheAdditionsBelowIt) {
    EXPECT_EQ(dlg->SystemMenu(), nullptr) << "no Qt menu where the system menu holds the entries";
    const std::vector<MenuItem> items = SystemMenuItems(Window());
    size_t about = 0;
    while (about < items.size() && items[about].id != IDM_ABOUTBOX) ++about;
    ASSERT_LT(about, items.size()) << "no About entry";
    ASSERT_GE(about, 2u) << "the system's own entries come first";
    ASSERT_GE(items.size(), about + 5);
    EXPECT_TRUE(items[about - 1].separator);
    EXPECT_EQ(items[about].text, QString::fromUtf8("关于 TalvexSnr(&A)..."));
    EXPECT_TRUE(items[about + 1].separator);
    const std::vector<std::pair<unsigned, const char*>> additions = {
        {IDM_RECORD, "记录到文件..."},
        {IDM_SAVEPICTURES, "保存图像..."},
        {IDM_RECONNECT, "断线自动重连"}};
    for (size_t i = 0; i < additions.size(); ++i) {
        const MenuItem& item = items[about + 2 + i];
        EXPECT_EQ(item.id, additions[i].first);
        EXPECT_EQ(item.text, QString::fromUtf8(additions[i].second));
        EXPECT_FALSE(item.checked);
    }
}

TEST_F(WindowWin32, TheSystemMenuShowsTheCommandTableInEveryState) {
    EXPECT_EQ(ItemsFromAboutsSeparator(Window()), RowsAsItems(dlg->Commands()));
    SystemCommand(IDM_RECONNECT);
    SystemCommand(IDM_ENGLISH);
    EXPECT_EQ(ItemsFromAboutsSeparator(Window()), RowsAsItems(dlg->Commands()));
    EXPECT_EQ(Entry(IDM_ABOUTBOX).text, QStringLiteral("&About TalvexSnr..."));
    SetLanguage(Language::Chinese);
}

TEST_F(WindowWin32, SystemCommandsReachTheWindowAndTheEntriesFollowItsState) {
    SystemCommand(IDM_RECONNECT);
    EXPECT_TRUE(dlg->Reconnect());
    EXPECT_TRUE(Entry(IDM_RECONNECT).checked);
    SystemCommand(IDM_RECONNECT);
    EXPECT_FALSE(dlg->Reconnect());
    EXPECT_FALSE(Entry(IDM_RECONNECT).checked);

    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromUtf8("测试.csv"));
    const FileDialogHandler previous =
        SetFileDialogHandler([&](QWidget*, const FileDialogRequest&) { return path; });
    SystemCommand(IDM_RECORD);
    EXPECT_TRUE(dlg->IsRecording());
    EXPECT_EQ(Entry(IDM_RECORD).text, QString::fromUtf8("停止记录"));
    SystemCommand(IDM_RECORD);
    EXPECT_FALSE(dlg->IsRecording());
    EXPECT_EQ(Entry(IDM_RECORD).text, QString::fromUtf8("记录到文件..."));
    SetFileDialogHandler(previous);
    EXPECT_TRUE(QFile::exists(path));

    QString caption;
    QTimer::singleShot(100, [&] {
        if (auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            caption = about->windowTitle();
            about->reject();
        }
    });
    SystemCommand(IDM_ABOUTBOX);  // returns once the About box has closed
    EXPECT_EQ(caption, QString::fromUtf8("关于 TalvexSnr"));
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(WindowWin32, TheSessionsEndSendsTheShutdownBeforeItIsAnswered) {
    StartTest();
    SendMessageW(Window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    EXPECT_TRUE(Sent().empty()) << "asked only: the session may go on";
    SendMessageW(Window(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(Sent().empty()) << "the session goes on after all";
    EXPECT_FALSE(dlg->IsDestroyed());

    SendMessageW(Window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(Sent(), kShutdown);
    EXPECT_EQ(dlg->m_hPort, InvalidPortHandle());
    ASSERT_TRUE(RunUntil([&] { return dlg->IsDestroyed(); })) << "the window closes after it";
    EXPECT_TRUE(Sent().empty()) << "the shutdown once";
}

TEST_F(WindowWin32, TheSessionsEndWithABoxOpenStillSendsTheShutdownAtOnce) {
    Click(IDC_BUTTON_OPEN);
    Sent();
    std::vector<Request> sentByTheAnswer;
    bool boxWasOpen = false;
    MessageBoxHandler recorder = SetMessageBoxHandler({});  // the real box, with its own loop
    Edit(IDC_EDIT_PAALARM)->setText(QStringLiteral("64"));  // asks before it is sent
    QTimer::singleShot(200, [&] {
        boxWasOpen = QApplication::activeModalWidget() != nullptr;
        SendMessageW(Window(), WM_ENDSESSION, TRUE, 0);
        sentByTheAnswer = Sent();
    });
    Click(IDC_BUTTON_SETALARM);  // returns once the box has been closed: answered No
    SetMessageBoxHandler(std::move(recorder));
    EXPECT_TRUE(boxWasOpen);
    EXPECT_EQ(sentByTheAnswer, kShutdown);
    ASSERT_TRUE(RunUntil([&] { return dlg->IsDestroyed(); }));
    EXPECT_TRUE(Sent().empty()) << "the alarm was not sent, nor the shutdown twice";
}

}  // namespace
}  // namespace talvex::app::testing
