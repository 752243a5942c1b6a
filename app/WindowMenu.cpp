// What the window's menu does the same on every platform: which rows of the command table get an
// entry, where the separators go, and keeping the entries' texts and check marks up to date.

#include "WindowMenu.h"

#include <algorithm>

namespace talvex::app {
namespace {

constexpr unsigned kCommandMask = 0xFFF0;  // the low four bits are the system's own

}  // namespace

const WindowCommand* FindCommand(std::span<const WindowCommand> commands, unsigned nID) {
    const unsigned id = nID & kCommandMask;
    if (id == kMenuSeparator) return nullptr;
    const auto found = std::ranges::find(commands, id, &WindowCommand::id);
    return found == commands.end() ? nullptr : &*found;
}

void WindowMenu::AddEntries() {
    bool separatorDue = false;
    for (const WindowCommand& command : m_commands) {
        if (command.id == kMenuSeparator) {
            separatorDue = true;
            continue;
        }
        const QString text = command.text();
        if (text.isEmpty()) continue;
        if (separatorDue) AddSeparator();
        separatorDue = false;
        if (AddEntry(command, text)) m_shown.push_back(&command);
    }
}

bool WindowMenu::Shows(unsigned id) const {
    return std::ranges::any_of(m_shown,
                               [id](const WindowCommand* command) { return command->id == id; });
}

void WindowMenu::Update() {
    for (const WindowCommand* command : m_shown) SetEntry(*command);
}

}  // namespace talvex::app
