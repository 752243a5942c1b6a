/*
 * The constructor installs a handler and keeps the one it replaced, which the destructor puts
 * back, so recorders that overlap must end in reverse order. Each request is stored first, then
 * answered from the queue in the order given.
 */
#pragma once
// Replaces the program's message box for one test: records every box and answers questions
// from a script (Yes unless told otherwise).

#include <QString>
#include <deque>
#include <vector>

#include "MessageBox.h"

namespace talvex::app::testing {

class MessageRecorder {
  public:
    MessageRecorder() {
        m_previous = SetMessageBoxHandler([this](QWidget*, const MessageRequest& request) {
            m_requests.push_back(request);
            // A plain Ok box takes no scripted answer, so the queue lines up with the questions
            // alone.
            if (request.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
            if (m_answers.empty()) return MessageAnswer::Yes;
            const MessageAnswer answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~MessageRecorder() { SetMessageBoxHandler(std::move(m_previous)); }
    // The handler holds this, so a copy would not receive any boxes.
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Answer(MessageAnswer answer) { m_answers.push_back(answer); }
    const std::vector<MessageRequest>& Requests() const { return m_requests; }
    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const auto& request : m_requests) texts.push_back(request.text);
        return texts;
    }
    // Answers still queued are kept.
    void Clear() { m_requests.clear(); }

  private:
    MessageBoxHandler m_previous;
    std::vector<MessageRequest> m_requests;
    std::deque<MessageAnswer> m_answers;
};

}  // namespace talvex::app::testing
