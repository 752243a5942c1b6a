/*
 * Judges a typed key by the text it would produce, before QLineEdit changes anything, and drops it
 * unless it is a digit that still fits the visible width.
 */
#include "NumberEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace talvex::app {
namespace {

bool IsTypedCharacter(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    // Shortcuts such as Ctrl+V are left to QLineEdit.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    for (QChar c : text) {
        if (!c.isPrint()) return false;
    }
    return true;
}

bool AllDigits(const QString& text) {
    for (QChar c : text) {
        // QChar::isDigit would also let through digits of other scripts.
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

}  // namespace

void CNumberEdit::keyPressEvent(QKeyEvent* event) {
    if (IsTypedCharacter(event)) {
        QString after = text();
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        // With "1234", "23" selected and 9 typed, start is 1 and the candidate is "194"; without a
        // selection nothing is removed and the key is inserted at the cursor.
        after.replace(start, selectedText().size(), event->text());
        if (!AllDigits(event->text()) || !Fits(after)) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

bool CNumberEdit::Fits(const QString& candidate) const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    const int room = area.width() - margins.left() - margins.right();
    return fontMetrics().horizontalAdvance(candidate) <= room;
}

}  // namespace talvex::app
