/*
 * Radio buttons whose exclusivity comes from an explicit group list, applied on a click by
 * nextCheckState; setChecked in code bypasses it.
 */
#include "AutoRadioButton.h"

namespace talvex::app {

CAutoRadioButton::CAutoRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
    setAutoExclusive(false);
}

void CAutoRadioButton::nextCheckState() {
    for (CAutoRadioButton* other : m_group) {
        if (other != this) other->setChecked(false);
    }
    setChecked(true);
}

}  // namespace talvex::app
