#pragma once
// The one message box of the program. Every message, question and field prompt goes through
// ShowMessageBox; tests install a handler that records the request and gives the answer.

#include <QString>
#include <functional>

class QWidget;

namespace talvex::app {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Warning, Question };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QString text;
    QString caption;  // already resolved: the application name when none was given
    MessageButtons buttons;
    MessageIcon icon;
};

using MessageBoxHandler = std::function<MessageAnswer(QWidget* owner, const MessageRequest&)>;

/// Shows a modal box over owner. An empty caption means the application name.
MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption = {},
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None);

/// Replaces the real box (an empty handler restores it); returns the handler it replaced.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace talvex::app
