#pragma once
// CDialog: a fixed-size dialog built from a DialogTemplate, with the behaviour of a classic
// dialog that the windows of this program rely on:
// - controls are created in template order (the tab order) and addressed by their id;
// - positions and sizes come from dialog units of the 9-point Song dialog font;
// - the window is built, filled and initialised (OnInitDialog) when it is first shown;
// - UpdateData runs DoDataExchange in either direction;
// - Enter presses a focused push button and otherwise runs OnOK (read the fields, close only on
//   success); Esc runs OnCancel (close at once); the close box ends like Esc. Whatever ends the
//   dialog, OnDestroy then runs exactly once;
// - the arrow keys move the focus among the buttons of a group (template group marks), and
//   moving onto an automatic radio button chooses it.

#include <QDialog>
#include <vector>

#include "DialogTemplate.h"
#include "DialogUnits.h"

class QRadioButton;

namespace talvex::app {

class CDataExchange;

class CDialog : public QDialog {
  public:
    CDialog(const DialogTemplate& dialogTemplate, QWidget* parent);

    /// Builds the controls and runs OnInitDialog, once; showing the dialog does it too.
    void Create();

    /// The control with this id, or nullptr.
    QWidget* GetDlgItem(int id) const;
    /// Every control, in template order.
    const std::vector<QWidget*>& TemplateControls() const { return m_controls; }
    QString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const QString& text);

    /// The radio buttons of the group that starts at the control with this id, in template order.
    std::vector<QRadioButton*> RadioGroupFrom(int id) const;

    /// Writes the members into the controls (false) or reads and checks them (true).
    bool UpdateData(bool saveAndValidate = true);

    /// The dialog units this window was laid out with (valid once created).
    const DialogUnits& Units() const { return m_units; }

    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    bool IsDestroyed() const { return m_destroyed; }

    void setVisible(bool visible) override;
    void done(int result) override;
    /// Esc and the close box: OnCancel.
    void reject() override;

  protected:
    /// A click of the button, check box or radio button with this id; the base ends the dialog
    /// for IDOK (through OnOK) and IDCANCEL.
    virtual void OnClicked(int id);
    virtual void DoDataExchange(CDataExchange* pDX);
    /// Base: writes the members into the controls; true lets the dialog set the first focus.
    virtual bool OnInitDialog();
    /// Runs once after the dialog has ended (and from the destructor of a derived window that
    /// never ended); the base does nothing.
    virtual void OnDestroy() {}
    /// Derived destructors call this, so that OnDestroy runs while the derived part still lives.
    void DestroyOnce();
    /// The widget that serves as the graph control with this id (a QFrame gets the sunken edge);
    /// the base makes an empty one.
    virtual QWidget* GraphControl(int id);
    /// Layout scale for the given base units; the base keeps 1.
    virtual double LayoutScale(const DialogUnits& units) const;

    /// After the language changed: the template's texts have been shown again in it, except
    /// those of the controls whose caption shows the window's state; the base does nothing more.
    virtual void OnLanguageChange() {}
    /// Whether the caption of the control with this id shows the window's state ("Start" and
    /// "Stop"), so that a change of language leaves it; the base says no.
    virtual bool CaptionShowsState(int) const { return false; }

    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// Shows the caption and every control's template text in the current language.
    void ShowTemplateTexts();
    QWidget* MakeControl(const ControlTemplate& control);
    QRect ControlRect(const ControlTemplate& control) const;
    void CreateControls();
    void AssignRadioGroups();
    void ChainTabOrder();
    void FocusFirstTabStop();
    bool MoveInGroup(int key);

    const DialogTemplate& m_template;
    DialogUnits m_units{1, 1};
    std::vector<QWidget*> m_controls;  // per template row
    bool m_created = false;
    bool m_destroyed = false;
};

}  // namespace talvex::app
