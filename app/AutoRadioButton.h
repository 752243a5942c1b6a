#pragma once
// An automatic radio button of a dialog group: a click checks it and unchecks the other radio
// buttons of its group (set from the template's group marks); a click on the checked one keeps it
// checked. Unlike Qt's auto-exclusive buttons, every button of a group can be unchecked in code,
// which the window needs for the value -1 (none checked).

#include <QRadioButton>
#include <vector>

namespace talvex::app {

class CAutoRadioButton : public QRadioButton {
  public:
    CAutoRadioButton(const QString& text, QWidget* parent);
    void SetGroup(std::vector<CAutoRadioButton*> group) { m_group = std::move(group); }
    const std::vector<CAutoRadioButton*>& Group() const { return m_group; }

  protected:
    void nextCheckState() override;

  private:
    std::vector<CAutoRadioButton*> m_group;  // every radio button of the group, this one included
};

}  // namespace talvex::app
