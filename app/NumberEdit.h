#pragma once
// The window's number edits: typed characters other than digits are refused with a beep, and
// the text does not scroll, so typing stops once the edit is full. Pasted text is taken as it
// is; the field reading refuses what is not a number.

#include <QLineEdit>

namespace talvex::app {

class CNumberEdit : public QLineEdit {
  public:
    explicit CNumberEdit(QWidget* parent) : QLineEdit(parent) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool Fits(const QString& text) const;
};

}  // namespace talvex::app
