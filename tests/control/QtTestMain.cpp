// GoogleTest with a Qt application object on the offscreen platform (unless another one is
// asked for): the capture dialog runs modally on the GUI thread while each test drives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
