/*
 * Turns a text or a full request into one modal message or question and returns the user's choice.
 * Both ShowMessageBox overloads end in the one taking a MessageRequest, which fills in a missing
 * caption and then calls the installed handler, or a real QMessageBox when there is none.
 * ShowFailure adds a line on stderr before taking the same path.
 */
#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>

#include "ConsoleText.h"

namespace talvex::app {
namespace {

constexpr char kStderrPrefix[] = "TalvexSnr: ";

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

MessageAnswer ShowRealBox(QWidget* owner, const MessageRequest& request) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (request.icon == MessageIcon::Warning) icon = QMessageBox::Warning;
    if (request.icon == MessageIcon::Question) icon = QMessageBox::Question;
    const bool yesNo = request.buttons == MessageButtons::YesNo;
    QMessageBox box(icon, request.caption, request.text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    if (!request.details.isEmpty()) box.setDetailedText(request.details);
    const int result = box.exec();
    if (!yesNo) return MessageAnswer::Ok;
    // Anything but Yes counts as No, so dismissing the question with Escape declines it.
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

}  // namespace

MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                             MessageButtons buttons, MessageIcon icon) {
    return ShowMessageBox(owner, MessageRequest{text, caption, buttons, icon, {}});
}

MessageAnswer ShowMessageBox(QWidget* owner, MessageRequest request) {
    // Filled in before the choice below, so a handler sees the same caption as the real box.
    if (request.caption.isEmpty()) request.caption = QCoreApplication::applicationName();
    if (Handler()) return Handler()(owner, request);
    return ShowRealBox(owner, request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    // Moving leaves the slot unspecified, so the next line must assign it.
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

QString WithProgramName(const QString& text) {
    return QString::fromLatin1(kStderrPrefix) + text;
}

void TellStderr(const QString& line) {
    console::Write(stderr, WithProgramName(line + u'\n').toStdString());
}

void ShowFailure(QWidget* owner, const QString& text, const QString& details, const QString& line) {
    // Written first because the real box blocks until it is dismissed.
    TellStderr(line);
    ShowMessageBox(owner, MessageRequest{text, {}, MessageButtons::Ok, MessageIcon::None, details});
}

}  // namespace talvex::app
