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
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    QString details;  // the box's "show details" part; none when empty
};

using MessageBoxHandler = std::function<MessageAnswer(QWidget* owner, const MessageRequest&)>;

/// Shows a modal box over owner. An empty caption means the application name.
MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption = {},
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None);
MessageAnswer ShowMessageBox(QWidget* owner, MessageRequest request);

/// Replaces the real box (an empty handler restores it); returns the handler it replaced.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

/// text with the program's name in front, as stderr lines start: "TalvexSnr: text".
QString WithProgramName(const QString& text);
/// One line on stderr with the program's name in front.
void TellStderr(const QString& line);

/// A failure said twice: line on stderr (TellStderr), then the box with text and details.
void ShowFailure(QWidget* owner, const QString& text, const QString& details, const QString& line);

}  // namespace talvex::app
