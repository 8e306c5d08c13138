#include <gtest/gtest.h>
#include <QGuiApplication>

// Tests that paint pages need fonts, which need a GUI application (on the offscreen platform
// when there is no display).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
