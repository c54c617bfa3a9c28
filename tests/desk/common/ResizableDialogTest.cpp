// The resizable dialog driven through its controls' ids: a layout table moves and stretches
// them, skips what it should, keeps them through minimising, and the dialog never gets
// smaller than it was first shown.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSizeGrip>

#include "WidgetTestSupport.h"
#include "desk/common/CResizableDialog.h"
#include "desk/common/ControlId.h"

namespace {

using namespace zel::desk;

const LayoutEntry testTable[] = {
    {205, 5, 100},  // the picture area grows with the dialog
    {208, 2, 100},  // a button keeps to the lower right corner
    {-1, 0, 50},    // a label without an id of its own moves right by half
    {209, 0, 150},  // skipped: percent outside 0..100
    {210, 1, -1},   // skipped
    {999, 0, 100},  // no such control: skipped
};

class TestDialog : public CResizableDialog {
public:
    TestDialog() {
        withId(new QWidget(this), 205)->setGeometry(10, 10, 280, 240);
        withId(new QPushButton("采集图像", this), 208)->setGeometry(300, 260, 80, 24);
        withId(new QLabel("label", this), -1)->setGeometry(300, 10, 60, 20);
        withId(new QPushButton("b", this), 209)->setGeometry(300, 40, 60, 20);
        withId(new QPushButton("c", this), 210)->setGeometry(300, 70, 60, 20);
        resize(400, 300);
        setLayoutTable(testTable, int(std::size(testTable)));
        initResizable();
    }
    QRect at(int id) { return findWidget(this, id)->geometry(); }
};

TEST(ResizableDialog, TheTableMovesAndStretchesControls) {
    TestDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.minimumWindowSize(), QSize(400, 300));
    dialog.resize(501, 351);  // dx 101, dy 51
    EXPECT_EQ(dialog.at(205), QRect(10, 10, 381, 291));
    EXPECT_EQ(dialog.at(208), QRect(401, 311, 80, 24));
    EXPECT_EQ(dialog.at(-1), QRect(350, 10, 60, 20));  // 101 * 50 / 100 = 50
    EXPECT_EQ(dialog.at(209), QRect(300, 40, 60, 20));
    EXPECT_EQ(dialog.at(210), QRect(300, 70, 60, 20));
    EXPECT_EQ(dialog.lastClientSize(), QSize(501, 351));
    // Back again: everything returns.
    dialog.resize(400, 300);
    EXPECT_EQ(dialog.at(205), QRect(10, 10, 280, 240));
    EXPECT_EQ(dialog.at(-1), QRect(300, 10, 60, 20));  // -101 * 50 / 100 = -50
}

TEST(ResizableDialog, NeverSmallerThanItsCreationSize) {
    TestDialog dialog;
    dialog.show();
    dialog.resize(300, 200);
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    dialog.resize(350, 450);
    EXPECT_EQ(dialog.size(), QSize(400, 450));
    EXPECT_EQ(dialog.at(208), QRect(300, 410, 80, 24));
}

TEST(ResizableDialog, MinimisingAndRestoringLeavesControlsWhereTheyWere) {
    TestDialog dialog;
    dialog.show();
    dialog.resize(450, 320);
    const QRect before = dialog.at(208);
    dialog.onSize(CResizableDialog::SizeMinimized, 0, 0);
    EXPECT_EQ(dialog.at(208), before);
    dialog.onSize(CResizableDialog::SizeRestored, 450, 320);
    EXPECT_EQ(dialog.at(208), before);
    // Through the window state as well.
    dialog.showMinimized();
    QApplication::processEvents();
    dialog.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(dialog.at(208), before);
}

TEST(ResizableDialog, TheGripSitsInTheLowerRightCorner) {
    TestDialog dialog;
    dialog.show();
    auto *grip = dialog.findChild<QSizeGrip *>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(399, 299));
    dialog.resize(480, 360);
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(479, 359));
    dialog.setGripVisible(false);
    EXPECT_FALSE(grip->isVisible());
}

}  // namespace
