#include <QCoreApplication>
#include <gtest/gtest.h>

// Test programs that show no window share this main(): Qt's text and file classes want an
// application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
