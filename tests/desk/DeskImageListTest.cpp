// The main window's thumbnail list: the save folder listed with the desktop table, pictures
// added by format choice, and an activated item opened in the viewer from the save folder.
#include <gtest/gtest.h>

#include <filesystem>

#include <QFrame>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "desk/DeskImageList.h"
#include "desk/PictureView.h"
#include "desk/SaveFolder.h"
#include "platform/ui/HeadlessUi.h"
#include "tests/desk/common/WidgetTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace zel::desk;

class DeskImageListTest : public ::testing::Test {
protected:
    DeskImageListTest() {
        env.set("ZEL_DRIVE_D", scratch.path());
        zel::ui::headlessUi().clear();
    }
    ~DeskImageListTest() override { zel::ui::headlessUi().clear(); }

    void picture(const std::string &name, const char *format, int grey = 20) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor(grey, grey, grey));
        std::filesystem::create_directories(std::filesystem::path(scratch / name).parent_path());
        ASSERT_TRUE(image.save(QString::fromStdString(scratch / name), format));
    }
    static bool waitLoaded(DeskImageList &list) {
        return QTest::qWaitFor([&] { return !list.isLoading(); }, 20000);
    }
    static QStringList captions(const DeskImageList &list) {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
        return texts;
    }
    // Whether item i got a thumbnail (its middle is the picture's dark grey, not white).
    static bool hasThumbnail(const DeskImageList &list, int i) { return middleGrey(list, i) < 100; }
    static int middleGrey(const DeskImageList &list, int i) {
        return qGray(list.item(i)->icon().pixmap(QSize(100, 120)).toImage().pixel(50, 60));
    }

    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
};

TEST_F(DeskImageListTest, ListsTheSaveFolderAndOpensOnlyBmpAndJpg) {
    picture("Photos/A.JPG", "jpeg");
    picture("Photos/b.png", "png");
    picture("Photos/c.mng", "png");  // listed by name; no decoder for it
    scratch.write("Photos/notes.txt", "x");
    scratch.mkdir("Photos/sub");
    const std::string folder = storedForm("D:\\Photos");

    DeskImageList list;
    EXPECT_EQ(list.property("zelId").toInt(), 202);
    list.fill(folder);
    ASSERT_TRUE(waitLoaded(list));
    EXPECT_EQ(captions(list), (QStringList{"A.JPG", "b.png", "c.mng"}));
    EXPECT_TRUE(hasThumbnail(list, 0));

    // Activation names the item; the window joins it to the save folder and opens it.
    QWidget window;
    auto *area = new QFrame(&window);
    area->setGeometry(0, 0, 300, 200);
    PictureView view(area, new QScrollBar(Qt::Horizontal, &window), new QScrollBar(Qt::Vertical, &window));
    QObject::connect(&list, &DeskImageList::pictureActivated, &view,
                     [&](const QString &name) { view.open(QString::fromStdString(folder) + name); });
    QSignalSpy activated(&list, &DeskImageList::pictureActivated);
    list.show();
    for (int i = 0; i < 3; ++i) {
        zel::ui::headlessUi().clear();
        list.setCurrentRow(i);
        QTest::keyClick(&list, Qt::Key_Return);
        ASSERT_EQ(activated.count(), i + 1);
        EXPECT_EQ(activated.last().at(0).toString(), captions(list)[i]);
        const auto shown = zel::ui::headlessUi().record();
        if (i == 0) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(view.pictureShown());
            EXPECT_EQ(view.ownSize(), QSize(160, 120));
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, PictureView::kSelectBmpJpg);
            EXPECT_FALSE(view.pictureShown());
        }
    }
    // A double click opens as well (the events the scripted operator's double-click sends).
    list.scrollToTop();
    const QPoint first = list.visualItemRect(list.item(0)).center();
    using zel::test::mouse;
    mouse(list.viewport(), QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    mouse(list.viewport(), QEvent::MouseButtonRelease, first, Qt::LeftButton, Qt::NoButton);
    mouse(list.viewport(), QEvent::MouseButtonDblClick, first, Qt::LeftButton, Qt::LeftButton);
    mouse(list.viewport(), QEvent::MouseButtonRelease, first, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(activated.count(), 4);
    EXPECT_EQ(activated.last().at(0).toString(), QStringLiteral("A.JPG"));
    EXPECT_TRUE(view.pictureShown());
}

TEST_F(DeskImageListTest, AddedPicturesAreDecodedByTheFormatChoice) {
    DeskImageList list;
    list.fill("D:\\Photos\\");  // missing: an empty list
    ASSERT_TRUE(waitLoaded(list));
    picture("01020304.bmp", "bmp");
    list.add(scratch / "01020304.bmp", 1);
    picture("01020305.bmp", "bmp");
    list.add(scratch / "01020305.bmp", 0);  // a BMP read by the JPEG decoder: no thumbnail
    picture("01020306.jpg", "jpeg");
    list.add("D:\\01020306.jpg", 0);
    EXPECT_EQ(captions(list), (QStringList{"01020304.bmp", "01020305.bmp", "01020306.jpg"}));
    EXPECT_TRUE(hasThumbnail(list, 0));
    EXPECT_FALSE(hasThumbnail(list, 1));
    EXPECT_TRUE(hasThumbnail(list, 2));
    EXPECT_EQ(list.files().size(), 3u);
}

// Names are stamped to the second: a second picture within the same second replaces the
// file, and the list keeps one entry for it that shows the new picture, whether the name was
// listed at start-up (in lower case) or added since.
TEST_F(DeskImageListTest, APictureStoredAgainUnderItsNameKeepsOneEntry) {
    picture("Photos/14093005.jpg", "jpeg");
    const std::string folder = storedForm("D:\\Photos");
    DeskImageList list;
    list.fill(folder);
    ASSERT_TRUE(waitLoaded(list));
    picture("Photos/14093005.jpg", "jpeg", 90);
    list.add(folder + "14093005.jpg", 0);
    picture("Photos/14093006.jpg", "jpeg");
    list.add(folder + "14093006.jpg", 0);
    picture("Photos/14093006.jpg", "jpeg", 150);
    list.add(folder + "14093006.jpg", 0);
    EXPECT_EQ(captions(list), (QStringList{"14093005.jpg", "14093006.jpg"}));
    EXPECT_EQ(list.files().size(), 2u);
    EXPECT_NEAR(middleGrey(list, 0), 90, 8);
    EXPECT_NEAR(middleGrey(list, 1), 150, 8);
    // Stored again as a BMP under a JPEG name: nothing decodes, so no old picture stays.
    picture("Photos/14093006.jpg", "bmp");
    list.add(folder + "14093006.jpg", 0);
    EXPECT_EQ(list.count(), 2);
    EXPECT_GT(middleGrey(list, 1), 240);
}

TEST_F(DeskImageListTest, HostFolderFromTheBrowserIsListed) {
    picture("Scans/X1.jpg", "jpeg");
    DeskImageList list;
    list.fill(saveFolderFor(scratch / "Scans"));
    ASSERT_TRUE(waitLoaded(list));
    EXPECT_EQ(captions(list), QStringList{"X1.jpg"});
    EXPECT_TRUE(hasThumbnail(list, 0));
}

}  // namespace
