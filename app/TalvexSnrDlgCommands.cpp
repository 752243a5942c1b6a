// The main window's commands: the table of the menu that holds the About entry and the
// instrument's additions, and where the menu's commands arrive (OnSysCommand). A command is one
// row of the table, its id in ControlIds.h and its texts in WindowTexts.h.

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>

#include "AboutDlg.h"
#include "ControlIds.h"
#include "Language.h"
#include "TalvexSnrDlg.h"
#include "WindowMenu.h"
#include "WindowTexts.h"

namespace talvex::app {
namespace {

using namespace texts;

/// The text source, translated into the window's language when the entry is shown.
std::function<QString()> Translated(const char* source) {
    return [source] { return Tr(source); };
}

bool InEnglish() {
    return CurrentLanguage() == Language::English;
}

}  // namespace

std::vector<WindowCommand> CTalvexSnrDlg::MakeCommands() {
    const auto member = [this](auto function) { return std::bind_front(function, this); };
    return {
        {kMenuSeparator, {}, {}, {}},
        {IDM_ABOUTBOX, Translated(kAboutMenu), {}, member(&CTalvexSnrDlg::OnAboutCommand)},
        {kMenuSeparator, {}, {}, {}},
        {IDM_RECORD,
         [this] { return Tr(IsRecording() ? kStopRecording : kRecord); },
         {},
         member(&CTalvexSnrDlg::OnRecordCommand)},
        {IDM_SAVEPICTURES,
         Translated(kSavePictures),
         {},
         member(&CTalvexSnrDlg::OnSavePicturesCommand)},
        {IDM_RECONNECT, Translated(kReconnect), member(&CTalvexSnrDlg::Reconnect),
         [this] { SetReconnect(!m_reconnect); }},
        {IDM_ENGLISH, [] { return QString::fromLatin1(kEnglish); }, InEnglish,
         [] { SetLanguage(InEnglish() ? Language::Chinese : Language::English); }},
    };
}

void CTalvexSnrDlg::CreateWindowMenu() {
    m_windowMenu =
        std::make_unique<WindowMenu>(this, m_commands, [this](unsigned id) { OnSysCommand(id); });
}

void CTalvexSnrDlg::UpdateCommandState() {
    UpdateTitle();
    if (m_windowMenu) m_windowMenu->Update();  // set before the window opens: shown once it does
}

void CTalvexSnrDlg::OnLanguageChange() {
    UpdateCommandState();
}

QMenu* CTalvexSnrDlg::SystemMenu() const {
    return m_windowMenu ? m_windowMenu->Menu() : nullptr;
}

void CTalvexSnrDlg::OnSysCommand(unsigned nID) {
    if (const WindowCommand* command = FindCommand(m_commands, nID)) command->handler();
}

void CTalvexSnrDlg::OnAboutCommand() {
    CAboutDlg dlgAbout(this);
    dlgAbout.exec();
}

bool CTalvexSnrDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (m_windowMenu && m_windowMenu->TakeNativeEvent(eventType, message, result)) return true;
    return CDialog::nativeEvent(eventType, message, result);
}

void CTalvexSnrDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = SystemMenu();
    if (menu == nullptr) return CDialog::contextMenuEvent(event);
    QWidget* under = childAt(event->pos());
    const bool onBackground = under == nullptr || qobject_cast<QLabel*>(under) != nullptr;
    if (event->reason() == QContextMenuEvent::Mouse && !onBackground) {
        event->ignore();
        return;
    }
    menu->exec(event->globalPos());
}

}  // namespace talvex::app
