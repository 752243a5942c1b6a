// The main of every Qt test program: the platform of the programs that show nothing (offscreen;
// on Windows the windows platform with FreeType fonts) unless another one is set, and the
// window's application name, so that captions read as they do in TalvexSnr.

#include <gtest/gtest.h>

#include <QApplication>

#include "QtPlatform.h"

int main(int argc, char** argv) {
    talvex::views::UsePlatformUnlessChosen(talvex::views::HeadlessPlatform());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TalvexSnr"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
