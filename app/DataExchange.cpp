/*
 * Moves values between a dialog's controls and its members, in the direction set by
 * m_bSaveAndValidate. The DDX_ functions find controls by id through the dialog; text that does
 * not parse goes to FailField, whose m_failed flag makes the later calls of that exchange return
 * at once.
 */
#include "DataExchange.h"

#include <QLineEdit>
#include <QRadioButton>

#include "Dialog.h"
#include "FieldParsing.h"
#include "Language.h"
#include "MessageBox.h"
#include "WindowTexts.h"

namespace talvex::app {
namespace {

QLineEdit* Edit(CDataExchange* pDX, int id) {
    auto* edit = qobject_cast<QLineEdit*>(DialogItem(pDX->m_pDlgWnd, id));
    Q_ASSERT(edit != nullptr);
    return edit;
}

}  // namespace

QWidget* DialogItem(CDialog* dialog, int id) {
    return dialog->GetDlgItem(id);
}

void CDataExchange::FailField(int id, const QString& prompt) {
    m_failed = true;
    ShowMessageBox(m_pDlgWnd, prompt, {}, MessageButtons::Ok, MessageIcon::Warning);
    if (auto* edit = qobject_cast<QLineEdit*>(DialogItem(m_pDlgWnd, id))) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

void DDX_Text(CDataExchange* pDX, int id, int32_t& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = Edit(pDX, id);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    // Parsed into a local, so that refused text leaves the member as it was.
    int32_t read = 0;
    if (!ParseSignedField(edit->text(), &read)) {
        pDX->FailField(id, Tr(texts::kPromptInteger));
        return;
    }
    value = read;
}

void DDX_Text(CDataExchange* pDX, int id, uint32_t& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = Edit(pDX, id);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    uint32_t read = 0;
    if (!ParseUnsignedField(edit->text(), &read)) {
        pDX->FailField(id, Tr(texts::kPromptPositive));
        return;
    }
    value = read;
}

void DDX_Radio(CDataExchange* pDX, int id, int32_t& value) {
    if (pDX->Failed()) return;
    const std::vector<QRadioButton*> group = pDX->m_pDlgWnd->RadioGroupFrom(id);
    if (pDX->m_bSaveAndValidate) {
        // Stays -1 when no button of the group is checked.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) value = static_cast<int32_t>(i);
        }
        return;
    }
    for (size_t i = 0; i < group.size(); ++i) {
        // With three buttons and value 1 the states become off, on, off. The value -1 equals no
        // index and so clears them all.
        group[i]->setChecked(static_cast<int32_t>(i) == value);
    }
}

void DDX_Control(CDataExchange* pDX, int id, QWidget& member) {
    Q_UNUSED(pDX);
    Q_UNUSED(id);
    // Only a build with Qt's assertions enabled compares the pointers; otherwise the call has no
    // effect.
    Q_ASSERT(DialogItem(pDX->m_pDlgWnd, id) == &member);
}

}  // namespace talvex::app
