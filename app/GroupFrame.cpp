#include "GroupFrame.h"

#include <QFontMetrics>
#include <QPainter>

namespace talvex::app {
namespace {
constexpr int kTitleIndent = 6;   // pixels from the frame's left edge to the title cell
constexpr int kTitlePadding = 2;  // blank pixels on each side of the title inside its cell
}  // namespace

CGroupFrame::CGroupFrame(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void CGroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int top = metrics.height() / 2;
    const QRect frame(0, top, width() - 2, height() - top - 2);
    // Etched line: a shadow line with a light line one pixel below and to the right.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    if (m_title.isEmpty()) return;
    const int textWidth = metrics.horizontalAdvance(m_title);
    const QRect cell(kTitleIndent, 0, textWidth + 2 * kTitlePadding, metrics.height());
    painter.fillRect(cell, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(cell.adjusted(kTitlePadding, 0, -kTitlePadding, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}

}  // namespace talvex::app
