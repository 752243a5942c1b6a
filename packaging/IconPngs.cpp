// talvex-icon-pngs DIR SIZE...: writes the window's icon as DIR/NxN/apps/TalvexSnr.png for each
// size, the hicolor theme's layout. talvex-icon-pngs FILE.ico SIZE...: one icon file with every
// size as PNG data, for the Windows program's resources. Run at build time on Qt's offscreen
// platform.
//
// The icon is drawn at 32 x 32 (and 16 x 16 for the window's small icon). Multiples of 32 repeat
// its pixels, so the large icons stay as sharp as the drawing; other sizes are the smooth scaling
// the window itself uses for 16.

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSaveFile>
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

bool WritePngTree(const QString& root, const QList<int>& sizes) {
    for (const int size : sizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = dir + QStringLiteral("/TalvexSnr.png");
        if (!QDir().mkpath(dir) || !IconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "talvex-icon-pngs: cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

// The .ico layout: a 6-byte header, a 16-byte entry per image, then the images (here PNG data).
bool WriteIco(const QString& file, const QList<int>& sizes) {
    constexpr int kHeaderBytes = 6;
    constexpr int kEntryBytes = 16;
    constexpr int kLargest = 256;  // written as 0 in the entry's width and height bytes
    QList<QByteArray> images;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        if (size > kLargest || !buffer.open(QIODevice::WriteOnly) ||
            !IconImage(size).save(&buffer, "PNG")) {
            std::fprintf(stderr, "talvex-icon-pngs: no %d-pixel image for %s\n", size,
                         qPrintable(file));
            return false;
        }
        images.append(png);
    }
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        QDataStream stream(&out);
        stream.setByteOrder(QDataStream::LittleEndian);
        stream << quint16(0) << quint16(1) << quint16(images.size());
        auto offset = quint32(kHeaderBytes + kEntryBytes * images.size());
        for (int i = 0; i < images.size(); ++i) {
            const auto side = quint8(sizes[i] == kLargest ? 0 : sizes[i]);
            stream << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32)
                   << quint32(images[i].size()) << offset;
            offset += quint32(images[i].size());
        }
        for (const QByteArray& image : images) {
            stream.writeRawData(image.constData(), int(image.size()));
        }
        if (stream.status() == QDataStream::Ok && out.commit()) return true;
    }
    std::fprintf(stderr, "talvex-icon-pngs: cannot write %s\n", qPrintable(file));
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: talvex-icon-pngs DIR|FILE.ico SIZE...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QString target = QString::fromLocal8Bit(argv[1]);
    QList<int> sizes;
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "talvex-icon-pngs: bad size '%s'\n", argv[i]);
            return 2;
        }
        sizes.append(size);
    }
    const bool written = target.endsWith(QStringLiteral(".ico")) ? WriteIco(target, sizes)
                                                                 : WritePngTree(target, sizes);
    return written ? 0 : 1;
}
