/*
 * Builds a dialog from a table of control rows and runs it like a classic dialog. Create, run on
 * the first show, derives the layout units from the font, makes one widget per row, links radio
 * groups and tab order, and fills the fields through OnInitDialog. m_controls and
 * m_template.controls share one row index, on which lookup by id, relabelling, grouping and arrow
 * keys depend. Clicks, Enter and Esc lead to OnClicked, OnOK or OnCancel, and an ending passes
 * through EndDialog and done to DestroyOnce.
 */
#include "Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

#include "AppIcon.h"
#include "AutoRadioButton.h"
#include "CjkFont.h"
#include "ControlIds.h"
#include "DataExchange.h"
#include "DropDownList.h"
#include "GroupFrame.h"
#include "Language.h"
#include "NumberEdit.h"

namespace talvex::app {
namespace {

constexpr char kControlIdProperty[] = "controlId";
constexpr int kComboClosedHeight = 14;  // dialog units, the height of an edit
constexpr int kIconSize = 32;

bool IsPushButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton;
}

bool IsButton(ControlKind kind) {
    return IsPushButton(kind) || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}

Qt::FocusPolicy FocusPolicyFor(const ControlTemplate& control) {
    switch (control.kind) {
        case ControlKind::GroupBox:
        case ControlKind::StaticText:
        case ControlKind::Graph:
        case ControlKind::Icon:
            return Qt::NoFocus;
        default:
            // Without a tab stop a control still takes focus by mouse, and a button also by the
            // arrow keys; only Tab passes it over.
            return control.tabStop ? Qt::StrongFocus : Qt::ClickFocus;
    }
}

QComboBox* MakeDropDownList(const ControlTemplate& control, const DialogUnits& units,
                            QWidget* parent) {
    auto* combo = new CDropDownList(parent);
    combo->setEditable(false);
    for (const std::string& item : control.items) combo->addItem(Tr(item.c_str()));
    // As many items as the opened list's height holds.
    const int itemHeight = combo->fontMetrics().height() + 2;
    // The part of the template height below the closed field. If it comes to 80 pixels and an item
    // takes 16, five items show before the list scrolls.
    const int listHeight = units.Y(control.cy) - units.Y(kComboClosedHeight);
    combo->setMaxVisibleItems(std::max(1, listHeight / itemHeight));
    return combo;
}

}  // namespace

// Keeps a reference to the template, which must outlive the dialog. Controls wait for Create,
// because the virtual hooks it calls would not reach a derived class from this constructor.
CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_template(dialogTemplate) {
    // CustomizeWindowHint drops the default decorations, leaving just the title, system menu and
    // close button listed here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Tr(m_template.caption.c_str()));
}

void CDialog::Create() {
    if (m_created) return;
    // Set before the work starts, so that showing the dialog from within OnInitDialog does not
    // build the controls twice.
    m_created = true;
    // Must come first: the units are measured from this font, and the controls inherit it.
    setFont(views::SongFont(kDialogFontPoints));
    const DialogUnits base = DialogUnits::FromFont(font());
    // LayoutScale is given the unscaled units, and MapSize and ControlRect then use the scaled
    // ones.
    m_units = base.Scaled(LayoutScale(base));
    setFixedSize(m_units.MapSize(m_template.cx, m_template.cy));
    CreateControls();
    // This and the tab chain read m_controls, so they need the controls made; OnInitDialog in turn
    // may look up controls by id.
    AssignRadioGroups();
    ChainTabOrder();
    // An override that returns false has set the focus itself or wants none set.
    if (OnInitDialog()) FocusFirstTabStop();
    // Centred over the owner, or on the screen.
    const QRect area = parentWidget() != nullptr ? parentWidget()->window()->frameGeometry()
                       : screen() != nullptr     ? screen()->availableGeometry()
                                                 : QRect(QPoint(0, 0), size());
    // The size is fixed by now, so its halves are final. Over an area of 800 x 600 at the origin,
    // with centre (399, 299), a 200 x 100 dialog goes to (299, 249).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

QWidget* CDialog::MakeControl(const ControlTemplate& control) {
    const QString text = Tr(control.text.c_str());
    switch (control.kind) {
        case ControlKind::GroupBox:
            return new CGroupFrame(text, this);
        case ControlKind::RadioButton:
            return new CAutoRadioButton(text, this);
        case ControlKind::CheckBox:
            return new QCheckBox(text, this);
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(text, this);
            // In a QDialog push buttons are auto-default and would take over the default role on
            // focus; here it stays with the template's DefPushButton.
            button->setAutoDefault(false);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            return button;
        }
        case ControlKind::StaticText: {
            auto* label = new QLabel(text, this);
            // Keeps Qt from guessing rich text in a caption that happens to contain markup.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::DropDownList:
            return MakeDropDownList(control, m_units, this);
        case ControlKind::Edit:
            return new CNumberEdit(this);
        case ControlKind::Graph: {
            QWidget* view = GraphControl(control.id);
            // GraphControl may return a widget without a parent; from here on the dialog owns it
            // and deletes it.
            view->setParent(this);
            // The sunken client edge: the view draws inside it, at client coordinates.
            if (auto* edge = dynamic_cast<QFrame*>(view)) {
                edge->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
            }
            view->setAccessibleName(text);  // the template's text, never drawn
            return view;
        }
        case ControlKind::Icon: {
            auto* icon = new QLabel(this);
            icon->setPixmap(AppIconPixmap(kIconSize));
            return icon;
        }
    }
    // Reached only for a kind that has no case above. The result is thus not null for such a row,
    // and the row index stays aligned.
    return new QWidget(this);
}

QRect CDialog::ControlRect(const ControlTemplate& control) const {
    const QRect rect = m_units.Map(control.x, control.y, control.cx, control.cy);
    // A drop-down list's template height is that of the opened list; an icon takes its size.
    if (control.kind == ControlKind::DropDownList) {
        // The opened height is not lost: MakeDropDownList turns it into the number of visible
        // items.
        return QRect(rect.topLeft(), QSize(rect.width(), m_units.Y(kComboClosedHeight)));
    }
    if (control.kind == ControlKind::Icon) {
        return QRect(rect.topLeft(), QSize(kIconSize, kIconSize));
    }
    return rect;
}

void CDialog::CreateControls() {
    std::vector<QWidget*> frames;
    std::vector<QWidget*> views;
    for (const ControlTemplate& control : m_template.controls) {
        QWidget* window = MakeControl(control);
        window->setGeometry(ControlRect(control));
        if (control.kind == ControlKind::GroupBox) frames.push_back(window);
        if (control.kind == ControlKind::Graph) views.push_back(window);
        // Buttons paint their whole rectangle, so a frame line under a title button is hidden.
        if (IsButton(control.kind)) {
            window->setAutoFillBackground(true);
            // Routes the button's key presses through eventFilter, which handles the arrow keys.
            window->installEventFilter(this);
        }
        window->setFocusPolicy(FocusPolicyFor(control));
        window->setProperty(kControlIdProperty, control.id);
        if (control.disabled) window->setEnabled(false);
        // An explicit hide, which Qt respects when it shows the dialog's other children.
        if (control.hidden) window->setHidden(true);
        if (auto* button = qobject_cast<QAbstractButton*>(window)) {
            const int id = control.id;
            // Captures the id by value, since the loop's variables are gone when the click comes.
            connect(button, &QAbstractButton::clicked, this, [this, id] { OnClicked(id); });
        }
        // Exactly one widget per template row, in order: m_controls[i] must belong to
        // m_template.controls[i]. Skipping a row here would shift the lookups after it.
        m_controls.push_back(window);
    }
    // Frames lie under every control: they are drawn first and never hide one.
    for (QWidget* frame : frames) frame->lower();
    // No control overlaps a view; with the views on top, Qt's repaint of a view (on every poll)
    // has no sibling above it to clip against.
    for (QWidget* view : views) view->raise();
}

void CDialog::changeEvent(QEvent* event) {
    // Before Create there are no controls to relabel, and MakeControl translates with the language
    // in force when it runs.
    if (event->type() == QEvent::LanguageChange && m_created) {
        // Runs before OnLanguageChange, so that an override can replace the template texts just
        // shown.
        ShowTemplateTexts();
        OnLanguageChange();
    }
    QDialog::changeEvent(event);
}

void CDialog::ShowTemplateTexts() {
    setWindowTitle(Tr(m_template.caption.c_str()));
    for (size_t row = 0; row < m_controls.size(); ++row) {
        const ControlTemplate& control = m_template.controls[row];
        QWidget* window = m_controls[row];
        if (CaptionShowsState(control.id)) continue;
        const QString text = Tr(control.text.c_str());
        if (auto* frame = dynamic_cast<CGroupFrame*>(window)) frame->SetTitle(text);
        if (auto* button = qobject_cast<QAbstractButton*>(window)) button->setText(text);
        // A label without template text is left alone, because setText would also discard a
        // pixmap, such as the icon's.
        if (auto* label = qobject_cast<QLabel*>(window); label != nullptr && !text.isEmpty()) {
            label->setText(text);
        }
        if (auto* combo = qobject_cast<QComboBox*>(window)) {
            for (size_t i = 0; i < control.items.size(); ++i) {
                // Changes the items in place instead of refilling the list, so the current
                // selection survives.
                combo->setItemText(static_cast<int>(i), Tr(control.items[i].c_str()));
            }
        }
    }
}

// A radio group is assigned only from a radio button that itself carries the group mark; it then
// extends as far as RadioGroupFrom reads.
void CDialog::AssignRadioGroups() {
    for (size_t row = 0; row < m_template.controls.size(); ++row) {
        if (m_template.controls[row].kind != ControlKind::RadioButton) continue;
        if (!m_template.controls[row].group) continue;
        std::vector<CAutoRadioButton*> group;
        for (QRadioButton* radio : RadioGroupFrom(m_template.controls[row].id)) {
            // The cast holds because MakeControl creates a CAutoRadioButton for each RadioButton
            // row.
            group.push_back(static_cast<CAutoRadioButton*>(radio));
        }
        for (CAutoRadioButton* radio : group) radio->SetGroup(group);
    }
}

void CDialog::ChainTabOrder() {
    QWidget* previous = nullptr;
    for (QWidget* window : m_controls) {
        // Skipped controls do not break the chain: for edit, label, button the link goes from the
        // edit straight to the button.
        if (window->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) setTabOrder(previous, window);
        previous = window;
    }
}

void CDialog::FocusFirstTabStop() {
    for (size_t row = 0; row < m_controls.size(); ++row) {
        QWidget* window = m_controls[row];
        // Tests isHidden rather than isVisible: the dialog itself is not shown yet, so isVisible
        // would be false for its children.
        if (!m_template.controls[row].tabStop || window->isHidden() || !window->isEnabled()) {
            continue;
        }
        window->setFocus(Qt::TabFocusReason);
        return;
    }
}

QWidget* CDialog::GetDlgItem(int id) const {
    // By Windows convention IDC_STATIC is shared by several controls, so it cannot name one. For
    // other ids the first matching row wins.
    if (id == IDC_STATIC) return nullptr;
    for (size_t row = 0; row < m_controls.size(); ++row) {
        if (m_template.controls[row].id == id) return m_controls[row];
    }
    return nullptr;
}

// An unknown id gives null, on which the casts fail too, so the result is an empty string, as it
// is for a control of another kind.
QString CDialog::GetDlgItemText(int id) const {
    QWidget* control = GetDlgItem(id);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    return {};
}

// Does nothing for an unknown id or for a drop-down list, whose text follows its selection.
void CDialog::SetDlgItemText(int id, const QString& text) {
    QWidget* control = GetDlgItem(id);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
}

std::vector<QRadioButton*> CDialog::RadioGroupFrom(int id) const {
    std::vector<QRadioButton*> group;
    const auto& rows = m_template.controls;
    size_t row = 0;
    while (row < rows.size() && rows[row].id != id) ++row;
    // An unknown id leaves row at the end, giving an empty group; the second bound does the same
    // while the controls are not created.
    for (size_t r = row; r < rows.size() && r < m_controls.size(); ++r) {
        // The starting row may carry a mark of its own, so only a later mark ends the group. Radio
        // (marked), radio, label, radio, button (marked) gives three radios, the label being
        // passed over.
        if (r > row && rows[r].group) break;
        if (rows[r].kind == ControlKind::RadioButton) {
            group.push_back(static_cast<QRadioButton*>(m_controls[r]));
        }
    }
    return group;
}

// One CDataExchange serves one pass, so a failure does not carry over to the next. When reading
// fails, members read before the refused field have already changed.
bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.Failed();
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

QWidget* CDialog::GraphControl(int) {
    // Has no parent yet; MakeControl gives it one.
    return new QFrame;
}

double CDialog::LayoutScale(const DialogUnits&) const {
    return 1.0;
}

void CDialog::OnClicked(int id) {
    if (id == IDOK) OnOK();
    if (id == IDCANCEL) OnCancel();
}

void CDialog::OnOK() {
    // On a refused field the dialog stays open, with the focus that FailField has set.
    if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    done(result == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

void CDialog::setVisible(bool visible) {
    // Comes before the base call, so the window first appears already laid out and filled.
    if (visible) Create();
    QDialog::setVisible(visible);
}

void CDialog::done(int result) {
    // The base hides the dialog and sets its result first, so OnDestroy finds it already closed.
    QDialog::done(result);
    DestroyOnce();
}

void CDialog::reject() {
    // Qt calls reject for the close box. OnCancel ends through done, not reject, so the two do not
    // call each other in a circle.
    OnCancel();
}

void CDialog::DestroyOnce() {
    if (m_destroyed) return;
    // Set before the call, so that ending the dialog again from inside OnDestroy cannot run it
    // twice. It is not reset, so showing the dialog again does not bring a second OnDestroy.
    m_destroyed = true;
    OnDestroy();
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter arrives with KeypadModifier, which must not count as a held modifier key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Only an enabled push button takes Enter; with the focus on a check box, radio button or
        // edit it means OnOK.
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button != nullptr && button->isEnabled()) {
            button->click();
        } else {
            OnOK();
        }
        event->accept();
        return;
    }
    if (plain && key == Qt::Key_Escape) {
        OnCancel();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    // A button's own arrow keys would walk the whole tab chain; the dialog keeps them in the group.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // Returning true swallows the key before the button's own handler can move the focus a
        // second time.
        if (plain && watched == focusWidget() && MoveInGroup(key->key())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool CDialog::MoveInGroup(int key) {
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    QWidget* focus = focusWidget();
    // Edits and lists keep their arrow keys; buttons, check boxes and radios move.
    if ((!back && !forward) || qobject_cast<QAbstractButton*>(focus) == nullptr) return false;
    const auto& rows = m_template.controls;
    const auto at = std::find(m_controls.begin(), m_controls.end(), focus);
    if (at == m_controls.end()) return false;
    const size_t row = static_cast<size_t>(at - m_controls.begin());
    // The group runs from the nearest mark at or above the focused row, or from row 0, up to the
    // row before the next mark.
    size_t first = row;
    while (first > 0 && !rows[first].group) --first;
    size_t end = row + 1;
    while (end < rows.size() && !rows[end].group) ++end;
    const size_t size = end - first;
    for (size_t step = 1; step < size; ++step) {
        // Going back is going forward by size - step, which avoids a negative remainder. With rows
        // 4 to 7 and the focus on 5, back gives 4 + (1 + 3) % 4 = 4 and forward gives 6; forward
        // from 7 wraps to 4.
        const size_t offset = back ? size - step : step;
        const size_t next = first + (row - first + offset) % size;
        QWidget* control = m_controls[next];
        // Labels and hidden or disabled controls are stepped over; the loop stops before it comes
        // round to the starting row.
        if (control->focusPolicy() == Qt::NoFocus || control->isHidden() || !control->isEnabled()) {
            continue;
        }
        control->setFocus(Qt::OtherFocusReason);
        // Moving onto an automatic radio button chooses it, as a click would.
        if (rows[next].kind == ControlKind::RadioButton)
            static_cast<QRadioButton*>(control)->click();
        return true;
    }
    return true;  // the only usable control of its group keeps the focus
}

}  // namespace talvex::app
