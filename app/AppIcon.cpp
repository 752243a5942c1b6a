/*
 * Paints the icon at a fixed 32 x 32 with QPainter and gets other sizes by smooth scaling; AppIcon
 * bundles two of them into one QIcon.
 */
#include "AppIcon.h"

#include <QPainter>
#include <array>

namespace talvex::app {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);
const QColor kWhite(255, 255, 255);

// Bar heights in 32ths of the icon, noise (yellow) then signal (cyan) on top of it.
constexpr std::array<std::array<int, 2>, 6> kBars{
    {{3, 9}, {4, 13}, {3, 7}, {5, 15}, {3, 11}, {4, 17}}};

}  // namespace

QPixmap AppIconPixmap(int size) {
    QPixmap pixmap(32, 32);
    pixmap.fill(kNavy);
    QPainter painter(&pixmap);
    painter.setPen(kWhite);
    // A one-pixel pen makes this outline run from 1 to 30, so one navy pixel stays outside it on
    // each side.
    painter.drawRect(1, 1, 29, 29);
    constexpr int kBaseline = 26;
    constexpr int kBarWidth = 3;
    for (size_t i = 0; i < kBars.size(); ++i) {
        // A step of 4 leaves one pixel between bars: the six start at 5, 9, ... 25 and the last
        // ends at 27.
        const int x = 5 + static_cast<int>(i) * 4;
        const int noise = kBars[i][0];
        const int signal = kBars[i][1];
        painter.fillRect(x, kBaseline - noise, kBarWidth, noise, kYellow);
        // The signal stands on the noise: the last bar (4, 17) starts at 26 - 4 - 17 = 5, still
        // below the frame's top line.
        painter.fillRect(x, kBaseline - noise - signal, kBarWidth, signal, kCyan);
    }
    painter.fillRect(3, kBaseline, 26, 2, kYellow);
    painter.end();
    if (size == 32) return pixmap;
    return pixmap.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon AppIcon() {
    QIcon icon;
    icon.addPixmap(AppIconPixmap(32));
    icon.addPixmap(AppIconPixmap(16));
    return icon;
}

}  // namespace talvex::app
