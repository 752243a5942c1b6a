// talvex-icon-pngs DIR SIZE...: writes the window's icon as DIR/NxN/apps/TalvexSnr.png for each
// size, the hicolor theme's layout. Run at build time on Qt's offscreen platform.
//
// The icon is drawn at 32 x 32 (and 16 x 16 for the window's small icon). Multiples of 32 repeat
// its pixels, so the large icons stay as sharp as the drawing; other sizes are the smooth scaling
// the window itself uses for 16.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>

#include "AppIcon.h"

namespace {

QImage IconImage(int size) {
    constexpr int kDrawnSize = 32;
    if (size > kDrawnSize && size % kDrawnSize == 0) {
        return talvex::app::AppIconPixmap(kDrawnSize)
            .toImage()
            .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return talvex::app::AppIconPixmap(size).toImage();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: talvex-icon-pngs DIR SIZE...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "talvex-icon-pngs: bad size '%s'\n", argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = dir + QStringLiteral("/TalvexSnr.png");
        if (!QDir().mkpath(dir) || !IconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "talvex-icon-pngs: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
