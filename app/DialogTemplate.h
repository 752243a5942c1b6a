#pragma once
// The dialog templates of the application as data: every control with its id, kind, text,
// position and size in dialog units, style marks, initial state and list items. The windows are
// built from these tables, so the template order (which is also the tab order) lives here once.

#include <string>
#include <vector>

namespace talvex::app {

enum class ControlKind {
    GroupBox,
    RadioButton,  // automatic radio button
    CheckBox,     // automatic check box
    PushButton,
    DefPushButton,
    StaticText,
    DropDownList,  // non-editable, unsorted, vertical scroll bar
    Edit,          // border, digits only, no horizontal scrolling
    Graph,         // owner-drawn static: notify style, sunken client edge
    Icon,
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::string text;  // UTF-8
    int x, y, cx, cy;  // dialog units
    bool group = false;
    bool tabStop = false;
    bool disabled = false;
    bool hidden = false;
    std::vector<std::string> items = {};
};

struct DialogTemplate {
    int id;
    std::string caption;
    int cx, cy;  // client size in dialog units
    std::vector<ControlTemplate> controls;
};

/// Template 102, the main window: 60 controls in template order.
const DialogTemplate& MainWindowTemplate();
/// Template 100, the About box.
const DialogTemplate& AboutBoxTemplate();

}  // namespace talvex::app
