// Files named by Qt paths with Chinese characters: the pictures, a file opened for writing, and
// talvex-render given such names on its command line. On Windows these go through the wide
// names; a narrow name there cannot hold characters outside the ANSI code page.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "NativePath.h"
#include "PictureFiles.h"

namespace {

using talvex::views::NativePath;
using talvex::views::OpenFile;

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(FileNames, PicturesAndWrittenFilesKeepChineseNames) {
    QTemporaryDir temporary;
    const QDir folder(temporary.filePath(QString::fromUtf8("测试/图像")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));

    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 128));
    const QString picturePath = folder.filePath(QString::fromUtf8("信噪比.png"));
    EXPECT_EQ(talvex::views::SavePicture(picture, picturePath), QString());
    EXPECT_TRUE(std::filesystem::exists(NativePath(picturePath)));
    EXPECT_EQ(QImage(picturePath).convertToFormat(QImage::Format_RGB32), picture);

    const QString logPath = folder.filePath(QString::fromUtf8("记录.csv"));
    std::FILE* file = OpenFile(logPath, "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_GE(std::fputs("timestamp\n", file), 0);
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_EQ(Contents(logPath), QByteArray("timestamp\n"));

    // Nothing else, under any other name: no partial file, no mangled name beside them.
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{QString::fromUtf8("信噪比.png"), QString::fromUtf8("记录.csv")}));

    errno = 0;
    EXPECT_EQ(OpenFile(folder.filePath(QString::fromUtf8("无此文件夹/记录.csv")), "wb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

#ifdef TALVEX_RENDER_PATH
TEST(FileNames, TalvexRenderReadsAndWritesUnderChineseNames) {
    QTemporaryDir temporary;
    const QDir folder(temporary.filePath(QString::fromUtf8("测试")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString input = folder.filePath(QString::fromUtf8("报告.hex"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVEX_VIEWS_DATA_DIR "/example-reports.hex"), input));
    const QString out = folder.filePath(QString::fromUtf8("图像"));

    QProcess render;
    render.start(QStringLiteral(TALVEX_RENDER_PATH), {QStringLiteral("--out"), out, input});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              (QStringList{"channel.png", "pa.png", "snr.png"}));
}
#endif

}  // namespace
