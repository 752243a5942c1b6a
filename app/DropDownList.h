#pragma once
// The drop-down list of the dialog templates: a QComboBox that can refill itself each time it
// is opened (the port list follows the devices plugged in).

#include <QComboBox>
#include <functional>

namespace talvex::app {

class CDropDownList : public QComboBox {
  public:
    explicit CDropDownList(QWidget* parent) : QComboBox(parent) {}

    /// Called right before the list opens, by mouse or keyboard.
    void SetBeforeOpen(std::function<void()> beforeOpen) { m_beforeOpen = std::move(beforeOpen); }

    void showPopup() override;

  private:
    std::function<void()> m_beforeOpen;
};

}  // namespace talvex::app
