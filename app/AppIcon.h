#pragma once
// Icon 128 of the application, drawn in code at 32 x 32 and 16 x 16 pixels: a small live graph,
// yellow and cyan bars over a baseline on navy, in a white frame.

#include <QIcon>
#include <QPixmap>

namespace talvex::app {

QPixmap AppIconPixmap(int size);
QIcon AppIcon();

}  // namespace talvex::app
