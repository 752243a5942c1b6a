#pragma once
// Dialog data exchange between a dialog's controls and its members, in either direction.
// Each DDX_ call does nothing once an earlier one in the same exchange has failed, so the first
// refused field ends the reading and the members after it keep their values.

#include <QWidget>
#include <cstdint>

namespace talvex::app {

class CDialog;

class CDataExchange {
  public:
    CDataExchange(CDialog* dialog, bool saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog* const m_pDlgWnd;
    const bool m_bSaveAndValidate;

    bool Failed() const { return m_failed; }
    /// Shows the prompt, then gives the edit the focus with its whole text selected.
    void FailField(int id, const QString& prompt);

  private:
    bool m_failed = false;
};

/// Signed decimal ("%d"): prompt "请键入一个整数。".
void DDX_Text(CDataExchange* pDX, int id, int32_t& value);
/// Unsigned decimal ("%u"): prompt "“请填入一个正整数。”".
void DDX_Text(CDataExchange* pDX, int id, uint32_t& value);
/// The position of the checked radio button of the group starting at id, -1 for none.
void DDX_Radio(CDataExchange* pDX, int id, int32_t& value);

/// Attaches member to the control with this id, the first time.
template <class Control>
void DDX_Control(CDataExchange* pDX, int id, Control*& member);
/// A member object that already is the control (the graph views): checks the binding.
void DDX_Control(CDataExchange* pDX, int id, QWidget& member);

QWidget* DialogItem(CDialog* dialog, int id);

template <class Control>
void DDX_Control(CDataExchange* pDX, int id, Control*& member) {
    if (pDX->Failed() || member != nullptr) return;
    member = qobject_cast<Control*>(DialogItem(pDX->m_pDlgWnd, id));
    Q_ASSERT(member != nullptr);
}

}  // namespace talvex::app
