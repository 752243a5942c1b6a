#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace talvex::app {
namespace {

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
    const int result = box.exec();
    if (!yesNo) return MessageAnswer::Ok;
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

}  // namespace

MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                             MessageButtons buttons, MessageIcon icon) {
    const MessageRequest request{
        text, caption.isEmpty() ? QCoreApplication::applicationName() : caption, buttons, icon};
    if (Handler()) return Handler()(owner, request);
    return ShowRealBox(owner, request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace talvex::app
