// The image list panel driven offscreen: filling from the folder, the loader's captions and
// thumbnails, adding while a rebuild runs, and reordering by a real drag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "desk/common/CThumbListCtrl.h"
#include "desk/common/ImageFormat.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace zel::desk;

class ThumbListCtrlTest : public ::testing::Test {
protected:
    ThumbListCtrlTest() { env.set("ZEL_DRIVE_D", scratch.path()); }

    // A JPEG of the size, filled with one grey level.
    void picture(const std::string &name, int width, int height, int grey = 0) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(grey, grey, grey));
        ASSERT_TRUE(image.save(QString::fromStdString(scratch / name), "jpeg"));
    }
    static bool waitLoaded(CThumbListCtrl &list) {
        return QTest::qWaitFor([&] { return !list.isLoading(); }, 20000);
    }
    static QStringList captions(const CThumbListCtrl &list) {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
        return texts;
    }
    // The grey level of the middle of thumbnail i; white when it has none.
    static int middleGrey(const CThumbListCtrl &list, int i) {
        const QImage cell = list.item(i)->icon().pixmap(QSize(100, 120)).toImage();
        return qGray(cell.pixel(50, 60));
    }

    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
};

TEST_F(ThumbListCtrlTest, FillsFromTheFolderWithPicturesOnly) {
    picture("a.JPG", 64, 48);
    scratch.write("b.txt", "text");
    scratch.mkdir("c");
    scratch.mkdir("d.jpg");  // a folder with a picture's name
    CThumbListCtrl list;
    EXPECT_EQ(list.property("zelId").toInt(), 223);
    list.fillFromFolder("D:\\Photos\\");  // missing folder: nothing
    ASSERT_TRUE(waitLoaded(list));
    EXPECT_EQ(list.count(), 0);

    list.fillFromFolder("D:\\");
    EXPECT_TRUE(list.isLoading());
    ASSERT_TRUE(waitLoaded(list));
    EXPECT_EQ(list.files(), std::vector<std::string>{"d:\\a.jpg"});
    EXPECT_EQ(captions(list), QStringList{"a.JPG"});
    EXPECT_LT(middleGrey(list, 0), 40);
}

TEST_F(ThumbListCtrlTest, DesktopFormAddsWhileTheLoaderRunsAndKeepsMissingFilesUncaptioned) {
    for (int i = 0; i < 40; ++i) picture("p" + std::to_string(100 + i) + ".jpg", 800, 600, 30);
    picture("film.mng", 10, 10);  // named like MNG but holding a JPEG: no thumbnail
    CThumbListCtrl list(ImageListOptions::desktop());
    EXPECT_EQ(list.property("zelId").toInt(), 202);
    EXPECT_EQ(list.dragDropMode(), QAbstractItemView::NoDragDrop);
    list.fillFromFolder("D:\\");
    ASSERT_EQ(list.files().size(), 41u);
    // Added during the rebuild, decoded as the format choice says (a JPEG named .bmp).
    picture("new.bmp", 300, 400, 200);
    list.addPicture("D:\\new.bmp", "stamp.bmp", kFormatJpeg);
    EXPECT_EQ(list.item(41)->text(), "stamp.bmp");
    EXPECT_NEAR(middleGrey(list, 41), 200, 8);
    ASSERT_TRUE(waitLoaded(list));
    ASSERT_EQ(list.count(), 42);
    EXPECT_EQ(list.item(0)->text(), "film.mng");
    EXPECT_EQ(middleGrey(list, 0), 255);
    EXPECT_EQ(list.item(1)->text(), "p100.jpg");
    EXPECT_NEAR(middleGrey(list, 40), 30, 8);
    EXPECT_EQ(list.item(41)->text(), "stamp.bmp");  // the loader left the added item alone

    // A rebuild with a file gone: its item stays, without caption or picture.
    std::filesystem::remove(scratch / "p100.jpg");
    list.startLoader();
    ASSERT_TRUE(waitLoaded(list));
    EXPECT_EQ(list.count(), 42);
    EXPECT_EQ(list.item(1)->text(), "");
    EXPECT_EQ(middleGrey(list, 1), 255);
    EXPECT_EQ(list.item(41)->text(), "new.bmp");
}

TEST_F(ThumbListCtrlTest, DraggingTheThirdOfFiveOntoTheFirstMovesItToTheFront) {
    for (int i = 1; i <= 5; ++i) picture(std::to_string(i) + ".jpg", 120, 90, i * 40);
    CThumbListCtrl list;
    list.resize(700, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.fillFromFolder("D:\\");
    ASSERT_TRUE(waitLoaded(list));
    ASSERT_EQ(captions(list), (QStringList{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}));

    QWindow *window = list.window()->windowHandle();
    ASSERT_NE(window, nullptr);
    auto at = [&](int row) {
        return list.viewport()->mapTo(list.window(), list.visualItemRect(list.item(row)).center());
    };
    const QPoint from = at(2), to = at(0);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, from + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseMove(window, from + QPoint(2 * QApplication::startDragDistance() + 4, 0));
    ASSERT_TRUE(list.isDragging());
    // Outside the list: no highlight, the "not allowed" cursor.
    QTest::mouseMove(window, QPoint(list.width() + 30, list.height() / 2));
    EXPECT_EQ(list.dropIndex(), -1);
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseMove(window, at(1));
    EXPECT_EQ(list.dropIndex(), 1);
    QTest::mouseMove(window, to);
    EXPECT_EQ(list.dropIndex(), 0);
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    EXPECT_FALSE(list.isDragging());
    EXPECT_EQ(list.dropIndex(), -1);
    EXPECT_EQ(list.files(),
              (std::vector<std::string>{"d:\\3.jpg", "d:\\1.jpg", "d:\\2.jpg", "d:\\4.jpg", "d:\\5.jpg"}));
    ASSERT_TRUE(waitLoaded(list));
    EXPECT_EQ(captions(list), (QStringList{"3.jpg", "1.jpg", "2.jpg", "4.jpg", "5.jpg"}));
    EXPECT_NEAR(middleGrey(list, 0), 120, 8);

    // Dropping on no item keeps the order.
    EXPECT_FALSE(list.moveEntry(1, -1));
    EXPECT_FALSE(list.isLoading());
    EXPECT_EQ(captions(list), (QStringList{"3.jpg", "1.jpg", "2.jpg", "4.jpg", "5.jpg"}));
}

}  // namespace
