// The main window on a simulated UVC camera, in this process: the live picture with the A4
// box after start-up, stored pictures with their stamps and thumbnails, the whole-frame
// preset, the commands' preview guard, the camera's button, the lock caption, timed capture
// and the three ways of closing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "desk/CMainDialog.h"
#include "desk/DeskIds.h"
#include "desk/DeskImageList.h"
#include "desk/common/CCaptureAdapter.h"
#include "desk/common/ControlId.h"
#include "../desk/common/WidgetTestSupport.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/DeviceTable.h"
#include "platform/ini/PrivateProfile.h"
#include "platform/qt/WindowHost.h"
#include "platform/sim/SimulatedDevices.h"
#include "platform/sys/Clock.h"

namespace zel::desk {
namespace {

using zel::test::waitUntil;

// Each test gets a fresh simulated UVC camera and its own temporary working directory, so the
// relative Photos folder and .\SaveImage.ini the window writes land there; start() then builds the
// window and waits for a live picture.
class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEL_UDEV", "0", 1);
        setenv("ZEL_LIBRARY_PATH", CAPTURE_LIBRARY_DIR, 1);
        // The device table is emptied before the one camera is attached, so devices left by an
        // earlier test never show up.
        dev::DeviceManager::instance().clear();
        auto camera = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Uvc, "uvc");
        camera.noise = 0;
        sim::attachDevice(camera);
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        // The previous directory is kept so TearDown can return to it.
        QDir::setCurrent(dir_.path());
    }
    void TearDown() override {
        // The window goes first, so nothing it started still reads the clock or the device table
        // when they are reset.
        dialog_.reset();
        setClock(nullptr);
        dev::DeviceManager::instance().clear();
        QDir::setCurrent(previous_);
    }
    // Starts the window and waits for the live picture.
    void start() {
        dialog_ = std::make_unique<CMainDialog>();
        ASSERT_TRUE(dialog_->initDialog());
        dialog_->show();
        // waitUntil polls until the preview host shows a real page; the test fails if that never
        // happens.
        ASSERT_TRUE(waitUntil([&] { return livePicture(); }));
    }
    // The picture area shows the camera's page: neither blank nor one flat colour.
    bool livePicture() {
        const QImage shown = dialog_->previewHost()->grab().toImage();
        int grey = 0;
        // Samples a 20-pixel grid inside a 20-pixel margin and counts points that are neither pure
        // white nor pure black; for a 640 x 480 host that is 30 x 22 = 660 points, and more than
        // 50 of them must be grey.
        for (int y = 20; y < shown.height() - 20; y += 20)
            for (int x = 20; x < shown.width() - 20; x += 20) {
                const QRgb p = shown.pixel(x, y);
                if (p != qRgb(255, 255, 255) && p != qRgb(0, 0, 0)) ++grey;
            }
        return grey > 50;
    }
    template <class T = QWidget>
    T *control(int id) {
        return qobject_cast<T *>(findWidget(dialog_.get(), id));
    }
    // Stores a picture as button 208 does; returns the stored file's host path.
    QString capture() {
        int stored = 0;
        QString path;
        // The slot writes into these locals, so it is disconnected right after the click; the
        // result relies on pictureStored being emitted during click(), otherwise an empty string
        // comes back.
        auto c = QObject::connect(dialog_.get(), &CMainDialog::pictureStored, [&](const QString &p) {
            ++stored;
            path = p;
        });
        control<QPushButton>(ids::captureButton)->click();
        QObject::disconnect(c);
        // Backslashes in the window's path become slashes so QImageReader can open it:
        // "Photos\03080509.jpg" becomes "Photos/03080509.jpg".
        return stored ? QString(path).replace('\\', '/') : QString();
    }
    QSize pictureSize(const QString &path) { return QImageReader(path).size(); }
    // Lets the library's threads act for half a second.
    void settle() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTemporaryDir dir_;
    QString previous_;
    ManualClock clock_;  // outlives the window: the library's threads read the clock
    // Declared after clock_, so it is destroyed first even if TearDown never reset it.
    std::unique_ptr<CMainDialog> dialog_;
};

TEST_F(MainDialogTest, StartsWithTheLivePictureTheA4BoxAndTheDefaultFolder) {
    start();
    EXPECT_TRUE(dialog_->previewRunning());
    EXPECT_EQ(dialog_->windowTitle(), QString::fromUtf8("采集仪DV7P2单机版"));
    // The "error" default would come back if start-up had written nothing; the stored value has no
    // trailing backslash, and saveFolder adds one.
    EXPECT_EQ(ini::getPrivateProfileString("Path", "ImagePath", "error", ".\\SaveImage.ini"), "Photos");
    EXPECT_EQ(dialog_->saveFolder(), "Photos\\");
    EXPECT_TRUE(QDir("Photos").exists());
    // The A4 box (placed by the library's own thread) on the upright 1536 x 2048 picture of
    // the camera on its stand: a whole 1480 x 1970 selection.
    settle();
    // Allows 2 pixels either way on the A4 selection.
    const QSize a4 = pictureSize(capture());
    EXPECT_NEAR(a4.width(), 1480, 2);
    EXPECT_NEAR(a4.height(), 1970, 2);
    // Start-up enabling.
    for (int id : {ids::previewButton, ids::zoomInButton, ids::zoomOutButton, ids::actualSizeButton, ids::startPreview,
                   ids::zoomInPicture})
        EXPECT_FALSE(dialog_->isCommandEnabled(id)) << id;
    for (int id : {ids::captureButton, ids::lockButton, ids::closeButton, ids::stopPreview, ids::captureOne,
                   ids::startRecording})
        EXPECT_TRUE(dialog_->isCommandEnabled(id)) << id;
    EXPECT_EQ(control<QComboBox>(ids::paperList)->currentIndex(), 0);
    // Index 3 is the whole-frame preset used by the maximum test below.
    EXPECT_EQ(control<QComboBox>(ids::paperList)->itemText(3), QString::fromUtf8("最大"));
    EXPECT_EQ(control<QLineEdit>(ids::intervalEdit)->text(), "5");
    EXPECT_GE(dialog_->width(), CMainDialog::minimumWidth);
    EXPECT_GE(dialog_->height(), CMainDialog::minimumHeight);
}

TEST_F(MainDialogTest, CaptureStoresStampedJpegAndBmpThatAppearAsThumbnails) {
    // The fixed time gives day 3 at 08:05:09, so the stamp is "03080509"; advancing 1000 then
    // gives "03080510".
    clock_.setLocalTime({2026, 5, 3, 8, 5, 9, 0, 0});
    setClock(&clock_);
    start();
    DeskImageList *list = dialog_->imageList();
    const int before = list->count();
    EXPECT_EQ(capture(), "Photos/03080509.jpg");
    // Emitting activated stands in for a user choosing index 1, which switches storing to BMP.
    emit control<QComboBox>(ids::formatList)->activated(1);
    clock_.advance(1000);
    EXPECT_EQ(capture(), "Photos/03080510.bmp");
    ASSERT_EQ(list->count(), before + 2);
    EXPECT_EQ(list->item(before)->text(), "03080509.jpg");
    EXPECT_EQ(list->item(before + 1)->text(), "03080510.bmp");
    EXPECT_EQ(QImageReader("Photos/03080509.jpg").format(), "jpeg");
    EXPECT_EQ(QImageReader("Photos/03080510.bmp").format(), "bmp");
    for (int i : {before, before + 1}) EXPECT_FALSE(list->item(i)->icon().isNull()) << i;
    // The same second again: the file is overwritten and the list keeps its one entry.
    EXPECT_EQ(capture(), "Photos/03080510.bmp");
    ASSERT_EQ(list->count(), before + 2);
    EXPECT_EQ(list->item(before + 1)->text(), "03080510.bmp");
}

TEST_F(MainDialogTest, MaximumPresetGrabsTheWholeFrameAndOthersTheSelection) {
    setClock(&clock_);
    start();
    auto *paper = control<QComboBox>(ids::paperList);
    paper->setCurrentIndex(3);
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand, as a user's
    // choice would send it.
    emit paper->activated(3);
    EXPECT_TRUE(dialog_->wholeFrame());
    // Whole frame is the camera's full upright 1536 x 2048 picture, in JPEG and BMP alike.
    EXPECT_EQ(pictureSize(capture()), QSize(1536, 2048));
    emit control<QComboBox>(ids::formatList)->activated(1);
    clock_.advance(1000);
    EXPECT_EQ(pictureSize(capture()), QSize(1536, 2048));
    emit paper->activated(1);  // B5
    EXPECT_FALSE(dialog_->wholeFrame());
    settle();  // the library places a new box on its own thread
    clock_.advance(1000);
    const QSize b5 = pictureSize(capture());
    EXPECT_NEAR(b5.width(), 1360, 2);
    EXPECT_NEAR(b5.height(), 1760, 2);
}

TEST_F(MainDialogTest, StoppedPreviewIgnoresGuardedCommandsAndPresets) {
    start();
    // Stopping the preview switches the buttons to the stopped column of the enabling table.
    dialog_->onCommand(ids::stopPreview);
    EXPECT_FALSE(dialog_->previewRunning());
    EXPECT_TRUE(dialog_->isCommandEnabled(ids::previewButton));
    EXPECT_FALSE(dialog_->isCommandEnabled(ids::captureButton));
    EXPECT_FALSE(dialog_->isCommandEnabled(ids::stopPreview));
    const int before = dialog_->imageList()->count();
    // While stopped, single capture, the paper presets and timed capture all do nothing, though
    // the interval text is still read.
    dialog_->onCommand(ids::captureOne);
    EXPECT_EQ(dialog_->imageList()->count(), before);
    emit control<QComboBox>(ids::paperList)->activated(3);
    EXPECT_FALSE(dialog_->wholeFrame());
    control<QLineEdit>(ids::intervalEdit)->setText("1");
    dialog_->onCommand(ids::startTimed);
    EXPECT_EQ(dialog_->timedCapture().runningLoops(), 0);
    EXPECT_EQ(dialog_->timedCapture().interval(), 1);
    // The preview button restarts the preview, and the live picture has to come back.
    dialog_->onCommand(ids::previewButton);
    EXPECT_TRUE(dialog_->previewRunning());
    EXPECT_FALSE(dialog_->isCommandEnabled(ids::previewButton));
    EXPECT_TRUE(dialog_->isCommandEnabled(ids::captureButton));
    EXPECT_TRUE(waitUntil([&] { return livePicture(); }));
}

TEST_F(MainDialogTest, ShrinkingSnapsBackToTheFloorAndTheAreaFollowsTheWindow) {
    start();
    dialog_->showNormal();
    dialog_->resize(1000, 700);
    const QSize area = control(ids::pictureArea)->size();
    dialog_->resize(1100, 760);
    // The picture area grows by exactly as much as the window, and the preview host keeps filling
    // the area's contents.
    EXPECT_EQ(control(ids::pictureArea)->size(), area + QSize(100, 60));
    EXPECT_EQ(dialog_->previewHost()->size(), control(ids::pictureArea)->contentsRect().size());
    // Shrinking below the floor is undone, leaving the window at least at its minimum.
    dialog_->resize(500, 300);
    EXPECT_GE(dialog_->width(), CMainDialog::minimumWidth);
    EXPECT_GE(dialog_->height(), CMainDialog::minimumHeight);
}

TEST_F(MainDialogTest, TheCameraButtonStoresAPictureOnlyWhileThePreviewRuns) {
    start();
    const std::string camera = sim::devicePathOf(dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Uvc, "uvc"));
    int stored = 0;
    QObject::connect(dialog_.get(), &CMainDialog::pictureStored, [&] { ++stored; });
    // A settle follows the press and the release so the library's threads see each button state.
    auto press = [&] {
        ASSERT_TRUE(sim::pressButton(camera));
        settle();
        ASSERT_TRUE(sim::releaseButton(camera));
        settle();
    };
    dialog_->onCommand(ids::stopPreview);
    press();
    // While stopped a press stores nothing; after the preview restarts, at least one picture is
    // stored.
    EXPECT_EQ(stored, 0);
    dialog_->onCommand(ids::startPreview);
    press();
    EXPECT_GE(stored, 1);
}

TEST_F(MainDialogTest, LockButtonTogglesItsCaption) {
    start();
    auto *lock = control<QPushButton>(ids::lockButton);
    EXPECT_EQ(lock->text(), QString::fromUtf8("锁定选择框"));
    lock->click();
    EXPECT_EQ(lock->text(), QString::fromUtf8("解锁选定区域"));
    lock->click();
    EXPECT_EQ(lock->text(), QString::fromUtf8("锁定选择框"));
    // The presets lock without touching the caption.
    emit control<QComboBox>(ids::paperList)->activated(0);
    EXPECT_EQ(lock->text(), QString::fromUtf8("锁定选择框"));
}

TEST_F(MainDialogTest, TimedCaptureStoresAPictureAtOnceAndPerIntervalUntilStopped) {
    start();
    int stored = 0;
    QObject::connect(dialog_.get(), &CMainDialog::pictureStored, [&] { ++stored; });
    // "1abc" reads as a one-second interval.
    control<QLineEdit>(ids::intervalEdit)->setText("1abc");
    dialog_->onCommand(ids::startTimed);
    dialog_->onCommand(ids::startTimed);  // a second loop, ended by the same stop
    EXPECT_EQ(dialog_->timedCapture().interval(), 1);
    // Each of the two loops stores one picture at once, so reaching four needs at least one timed
    // capture as well.
    ASSERT_TRUE(waitUntil([&] { return stored >= 4; }));
    dialog_->onCommand(ids::stopTimed);
    ASSERT_TRUE(waitUntil([&] { return dialog_->timedCapture().runningLoops() == 0; }));
    // Signals still queued from the loops are delivered before the count is frozen, so only later
    // captures could change it.
    QApplication::processEvents();
    const int after = stored;
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(stored, after);
}

TEST_F(MainDialogTest, CloseBoxButtonAndMenuAllShutDown) {
    // Way 0 is the close box, 1 the close button and 2 the exit menu item; each must drop the
    // adapter, hide the window and leave no current capture context before the next start.
    for (int way = 0; way < 3; ++way) {
        start();
        ASSERT_TRUE(dialog_->adapter());
        if (way == 0) dialog_->close();
        else dialog_->onCommand(way == 1 ? ids::closeButton : ids::exitProgram);
        EXPECT_FALSE(dialog_->adapter()) << way;
        EXPECT_FALSE(dialog_->isVisible()) << way;
        EXPECT_FALSE(CCaptureAdapter::currentContext()) << way;
        dialog_.reset();
    }
}

}  // namespace
}  // namespace zel::desk
