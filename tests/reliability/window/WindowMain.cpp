// The window's fault tests run on Qt's offscreen platform unless another one is set.

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TalvexSnr"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
