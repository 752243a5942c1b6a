/*
 * Runs the refill callback, if set, before the list pops up.
 */
#include "DropDownList.h"

namespace talvex::app {

void CDropDownList::showPopup() {
    if (m_beforeOpen) m_beforeOpen();
    QComboBox::showPopup();
}

}  // namespace talvex::app
