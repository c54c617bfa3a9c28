// The capture session dialog on simulated cameras, driven by its control ids while it runs
// modally: model choice, numbered captures, the page limit, camera-button pictures, the
// delivery order after a drag, closing with and without saving, the snap rectangle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../desk/common/WidgetTestSupport.h"
#include "CaptureDialogFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "control/CCaptureDialog.h"
#include "control/CCaptureDialogWindow.h"
#include "control/CSnapStatic.h"
#include "control/SaveFileEvents.h"
#include "desk/common/CThumbListCtrl.h"
#include "desk/common/ControlId.h"
#include "desk/common/MessageEvent.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/DeviceTable.h"
#include "platform/sim/SimulatedDevices.h"
#include "platform/ui/HeadlessUi.h"
#include "zel/msgbox.h"

namespace {

namespace fs = std::filesystem;
using zel::control::CCaptureDialog;
using zel::control::CCaptureDialogWindow;
using zel::dev::DeviceEntry;
using zel::test::CaptureDialogTest;
using zel::test::RecordingEvents;
using zel::test::waitUntil;

TEST_F(CaptureDialogTest, RawCameraStoresNumberedPagesAndDeliversThemOnFinish) {
    attach(DeviceEntry::Model::Raw);
    RecordingEvents events(drive_.path());
    CCaptureDialog dialog;
    dialog.SetOwner(&events);
    dialog.SetLimits(0, 0);
    const int result = run(dialog, [&](CCaptureDialogWindow &w) {
        // The raw camera's test shows only the raw camera as active, with its view running and its
        // trigger armed before any check of the controls.
        ASSERT_TRUE(w.rawActive());
        EXPECT_FALSE(w.uvcActive());
        EXPECT_TRUE(w.camera()->viewRunning());
        EXPECT_TRUE(w.camera()->triggerArmed());
        // The raw camera's controls are shown, the UVC camera's are not.
        for (int id : {236, 237, 208, 240, 241, 203, 224, 218, 212, 213})
            EXPECT_TRUE(zel::desk::findWidget(&w, id)->isVisible()) << id;
        for (int id : {245, 243, 244, 250}) EXPECT_FALSE(zel::desk::findWidget(&w, id)->isVisible()) << id;
        // The raw camera's drop lists start on the entries compared here. The snap test later
        // moves list 213 to its third entry.
        EXPECT_EQ(dropList(w, 212)->currentText(), "2048 * 1536");
        EXPECT_EQ(dropList(w, 218)->currentText(), "正常");
        EXPECT_EQ(dropList(w, 224)->currentText(), "关闭");
        EXPECT_EQ(dropList(w, 213)->currentText(), "A4");
        EXPECT_TRUE(w.camera()->pageRectangleShown());
        // Configuration present: capture is enabled at once.
        ASSERT_TRUE(button(w, 236)->isEnabled());
        // Each capture takes the next number. The list holds D:\Photos paths, while photo() and
        // photoImage() look for the same files under drive_/Photos.
        capture(w);
        capture(w);
        EXPECT_EQ(w.list()->files(), (std::vector<std::string>{"D:\\Photos\\1.jpg", "D:\\Photos\\2.jpg"}));
        EXPECT_TRUE(photo("1.jpg"));
        EXPECT_TRUE(photo("2.jpg"));
        // The A4 page rectangle of the upright picture: taller than wide.
        const QImage page = photoImage("1.jpg");
        // A full upright frame is 1536 wide by 2048 tall, as the last capture of the snap test
        // shows. The A4 rectangle stored here is the 1450 by 1950 part inside it.
        EXPECT_EQ(page.size(), QSize(1450, 1950));
        // The title is polled rather than read once, so the screenshots below show it.
        ASSERT_TRUE(waitUntil([&] { return w.windowTitle().startsWith("电子档案采集("); }));
        w.grab().save(QString::fromStdString(drive_ / "raw-session.png"));
        // A copy under drive_ is always written. Only when ZEL_TEST_SHOTS names a folder are the
        // session and page pictures also saved there.
        if (const char *keep = getenv("ZEL_TEST_SHOTS")) {
            w.grab().save(QString(keep) + "/raw-session.png");
            page.save(QString(keep) + "/raw-page.png");
        }
        // Clicking 237 ends the session with kFinished and delivers the listed files to the owner.
        button(w, 237)->click();
    });
    ASSERT_TRUE(scriptPlayed_);
    EXPECT_EQ(result, CCaptureDialogWindow::kFinished);
    // One event is recorded per stored page. Each event's count is the number of files in the
    // list, "2" here, not the page's position.
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].count, "2");
    EXPECT_EQ(events.events[0].fullName, "D:\\Photos\\1.jpg");
    EXPECT_EQ(events.fileNames(), (std::vector<std::string>{"1.jpg", "2.jpg"}));
    // The length is that of the file's base64 text: (n + 2) / 3 * 4. For example, a 10-byte file
    // gives 12 / 3 * 4 = 16.
    EXPECT_EQ(events.events[0].dataLength, (fs::file_size(drive_ / "Photos/1.jpg") + 2) / 3 * 4);
    EXPECT_TRUE(photo("1.jpg"));  // b = 0 keeps the files
    EXPECT_EQ(messages().back(), "图片采集完成！");
    // The session's settings were saved.
    EXPECT_TRUE(fs::exists(drive_ / "zel_config.xml"));
}

TEST_F(CaptureDialogTest, ThePageLimitStopsCapturesAndBEqualOneDeletesEachDeliveredFile) {
    const std::string camera = attach(DeviceEntry::Model::Raw);
    RecordingEvents events(drive_.path());
    CCaptureDialog dialog;
    dialog.SetOwner(&events);
    dialog.SetLimits(2, 1);
    run(dialog, [&](CCaptureDialogWindow &w) {
        // A camera-button picture and a button capture share the numbering.
        ASSERT_TRUE(zel::sim::pressButton(camera));
        // The camera-button picture arrives through the event loop, so the list is polled until it
        // has one entry before the button is released.
        ASSERT_TRUE(waitUntil([&] { return w.list()->files().size() == 1; }));
        zel::sim::releaseButton(camera);
        EXPECT_EQ(w.list()->files()[0], "D:\\Photos\\1.jpg");
        capture(w);
        EXPECT_EQ(w.list()->files().back(), "D:\\Photos\\2.jpg");
        // The limit is reached: the button does nothing, a camera-button picture is deleted.
        capture(w);
        EXPECT_FALSE(photo("3.jpg"));
        // The waits let the event loop handle the press and release. A camera-button picture taken
        // past the limit then has time to be removed before the list is checked.
        QTest::qWait(300);
        ASSERT_TRUE(zel::sim::pressButton(camera));
        QTest::qWait(600);
        zel::sim::releaseButton(camera);
        QTest::qWait(300);
        EXPECT_EQ(w.list()->files().size(), 2u);
        // rfind with position 0 tests for a prefix: it returns 0 only when the name starts with
        // WCF_. Any other name gives npos.
        for (const auto &entry : fs::directory_iterator(drive_ / "Photos"))
            EXPECT_EQ(entry.path().filename().string().rfind("WCF_", 0), std::string::npos) << entry.path();
        button(w, 237)->click();
    });
    ASSERT_TRUE(scriptPlayed_);
    // Both pages are delivered first and only then removed from disk, because the second limit is
    // 1.
    EXPECT_EQ(events.fileNames(), (std::vector<std::string>{"1.jpg", "2.jpg"}));
    EXPECT_FALSE(photo("1.jpg"));
    EXPECT_FALSE(photo("2.jpg"));
}

// A drag changes the list order, and delivery follows the list rather than the capture numbers.
TEST_F(CaptureDialogTest, DraggingThePicturesReordersTheirDelivery) {
    attach(DeviceEntry::Model::Raw);
    RecordingEvents events(drive_.path());
    CCaptureDialog dialog;
    dialog.SetOwner(&events);
    run(dialog, [&](CCaptureDialogWindow &w) {
        for (int i = 0; i < 3; ++i) capture(w);
        zel::desk::CThumbListCtrl &list = *w.list();
        // The list must finish loading its thumbnails before the item rectangles used for the drag
        // positions are read.
        ASSERT_TRUE(waitUntil([&] { return !list.isLoading(); }));
        QWindow *window = w.windowHandle();
        // The centre of a row is mapped from viewport coordinates into the dialog's coordinates,
        // because QTest sends these mouse events to the dialog's window.
        auto at = [&](int row) { return list.viewport()->mapTo(&w, list.visualItemRect(list.item(row)).center()); };
        const QPoint from = at(2), to = at(0);
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        // Two moves beyond startDragDistance make the list begin a drag before the pointer goes to
        // the target row.
        QTest::mouseMove(window, from + QPoint(0, QApplication::startDragDistance() + 2));
        QTest::mouseMove(window, from + QPoint(0, 2 * QApplication::startDragDistance() + 4));
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        // The third picture, dropped on row 0, comes first. The other two keep their order behind
        // it.
        EXPECT_EQ(list.files(),
                  (std::vector<std::string>{"D:\\Photos\\3.jpg", "D:\\Photos\\1.jpg", "D:\\Photos\\2.jpg"}));
        // The list is left to settle again before 237 is clicked, so the delivery reads the
        // reordered list.
        ASSERT_TRUE(waitUntil([&] { return !list.isLoading(); }));
        button(w, 237)->click();
    });
    ASSERT_TRUE(scriptPlayed_);
    // The events arrive in the dragged order 3, 1, 2, not in capture order.
    EXPECT_EQ(events.fileNames(), (std::vector<std::string>{"3.jpg", "1.jpg", "2.jpg"}));
}

// With a second limit of 1, answering no to the save question removes every picture without
// delivering any.
TEST_F(CaptureDialogTest, ClosingWithoutSavingDeletesThePicturesWhenBIsOne) {
    attach(DeviceEntry::Model::Raw);
    RecordingEvents events(drive_.path());
    CCaptureDialog dialog;
    dialog.SetOwner(&events);
    dialog.SetLimits(0, 1);
    const int result = run(dialog, [&](CCaptureDialogWindow &w) {
        for (int i = 0; i < 3; ++i) capture(w);
        ASSERT_TRUE(photo("3.jpg"));
        ASSERT_TRUE(waitUntil([&] { return !w.list()->isLoading(); }));
        // The queued IDNO answers the save question that clicking 203 raises.
        ui().pushAnswer(IDNO);
        button(w, 203)->click();
    });
    // Closing without saving ends with kCancelled and sends no events.
    EXPECT_EQ(result, CCaptureDialogWindow::kCancelled);
    EXPECT_TRUE(events.events.empty());
    EXPECT_FALSE(photo("1.jpg"));
    EXPECT_FALSE(photo("3.jpg"));
    EXPECT_EQ(messages().back(), "已经采集了图像，是否保存？");
}

// The close box asks the same question. With no answer queued, the default yes delivers the
// picture, yet the result is still kCancelled.
TEST_F(CaptureDialogTest, TheWindowCloseBoxOffersToSaveAndDelivers) {
    attach(DeviceEntry::Model::Raw);
    RecordingEvents events(drive_.path());
    CCaptureDialog dialog;
    dialog.SetOwner(&events);
    const int result = run(dialog, [&](CCaptureDialogWindow &w) {
        capture(w);
        ASSERT_TRUE(waitUntil([&] { return !w.list()->isLoading(); }));
        w.close();  // the default answer: yes
    });
    EXPECT_EQ(result, CCaptureDialogWindow::kCancelled);
    EXPECT_EQ(events.fileNames(), (std::vector<std::string>{"1.jpg"}));
}

// Finishing with an empty list only shows a message. The dialog stays visible, so the script runs
// to its end.
TEST_F(CaptureDialogTest, FinishingWithNothingCapturedKeepsTheDialogOpen) {
    attach(DeviceEntry::Model::Raw);
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        button(w, 237)->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(messages().back(), "您还没有采集数据，请先采集您需要保存的数据！");
    });
    EXPECT_TRUE(scriptPlayed_);
}

// Files already in Photos are listed at start-up with lower-case paths. Numbering still starts at
// 1, so the first capture writes over 1.jpg.
TEST_F(CaptureDialogTest, PicturesOfAnEarlierSessionAreListedAndTheFirstNewOneOverwrites1Jpg) {
    attach(DeviceEntry::Model::Raw);
    drive_.write("Photos/1.jpg", "old");
    drive_.write("Photos/2.jpg", "old");
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        EXPECT_EQ(w.list()->files(), (std::vector<std::string>{"d:\\photos\\1.jpg", "d:\\photos\\2.jpg"}));
        capture(w);
        // The overwritten 1.jpg is added as a new entry, so the list grows from two entries to
        // three.
        EXPECT_EQ(w.list()->files().size(), 3u);
        // The old content "old" is 3 bytes, so any larger size shows the file was replaced.
        EXPECT_GT(fs::file_size(drive_ / "Photos/1.jpg"), 3u);
    });
}

TEST_F(CaptureDialogTest, ASnapRectangleDraggedOnThePreviewIsCapturedOnce) {
    attach(DeviceEntry::Model::Raw);
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        zel::control::CSnapStatic *preview = w.preview();
        const auto layout = w.camera()->layout();
        // Points are shifted by the preview's horizontal scroll, so they land on the same place of
        // the picture whatever the scroll is.
        const int left = -layout.scrollX;
        // A click without moving shows and hides the rectangle.
        zel::test::drag(preview, QPoint(left + 50, 50), QPoint(left + 50, 50));
        EXPECT_FALSE(w.camera()->snapRectangleShown());
        // A drag of 100 by 60 preview pixels shows the rectangle. Its start and end points are
        // then read back from the preview for comparison.
        zel::test::drag(preview, QPoint(left + 40, 40), QPoint(left + 140, 100));
        ASSERT_TRUE(w.camera()->snapRectangleShown());
        const auto start = preview->startPoint(), end = preview->currentPoint();
        capture(w);
        // The snap rectangle is used for one capture only. It is hidden afterwards, so the next
        // capture takes the whole page again.
        EXPECT_FALSE(w.camera()->snapRectangleShown());
        const QImage snap = photoImage("1.jpg");
        // The stored picture matches the rectangle's width and height to within 2 pixels.
        EXPECT_NEAR(snap.width(), end.x - start.x, 2);
        EXPECT_NEAR(snap.height(), end.y - start.y, 2);
        capture(w);  // the whole page again
        EXPECT_EQ(photoImage("2.jpg").size(), QSize(1450, 1950));
        // "N/A" hides the page rectangle: the next picture is the whole frame.
        dropList(w, 213)->setCurrentIndex(2);
        emit dropList(w, 213)->activated(2);
        EXPECT_FALSE(w.camera()->pageRectangleShown());
        capture(w);
        EXPECT_EQ(photoImage("3.jpg").size(), QSize(1536, 2048));
    });
    EXPECT_TRUE(scriptPlayed_);
}

// The UVC camera is active instead. Although SetLimits(1, 0) is given, the two captures below both
// succeed.
TEST_F(CaptureDialogTest, UvcCameraCapturesWithoutPageLimitAndDelivers) {
    attach(DeviceEntry::Model::Uvc);
    RecordingEvents events(drive_.path());
    CCaptureDialog dialog;
    dialog.SetOwner(&events);
    dialog.SetLimits(1, 0);
    run(dialog, [&](CCaptureDialogWindow &w) {
        ASSERT_TRUE(w.uvcActive());
        EXPECT_FALSE(w.rawActive());
        EXPECT_TRUE(w.uvcViewStarted());
        // The UVC camera's own controls are shown, and the raw camera's are hidden.
        for (int id : {245, 246, 243, 247, 244, 249, 250})
            EXPECT_TRUE(zel::desk::findWidget(&w, id)->isVisible()) << id;
        for (int id : {240, 241, 203, 224, 218, 212, 213})
            EXPECT_FALSE(zel::desk::findWidget(&w, id)->isVisible()) << id;
        EXPECT_EQ(dropList(w, 244)->currentText(), "A4");
        ASSERT_TRUE(button(w, 236)->isEnabled());
        // The preview must show a picture before the first capture.
        ASSERT_TRUE(waitForPicture(w.preview()));
        capture(w);
        capture(w);
        EXPECT_TRUE(photo("1.jpg"));
        EXPECT_TRUE(photo("2.jpg"));
        w.grab().save(QString::fromStdString(drive_ / "uvc-session.png"));
        if (const char *keep = getenv("ZEL_TEST_SHOTS")) w.grab().save(QString(keep) + "/uvc-session.png");
        button(w, 237)->click();
    });
    ASSERT_TRUE(scriptPlayed_);
    EXPECT_EQ(events.fileNames(), (std::vector<std::string>{"1.jpg", "2.jpg"}));
}

// Each case holds the answer queued for the model question, whether the raw camera should then be
// active, and the third message expected.
struct ChoiceCase {
    int answer;
    bool rawChosen;
    const char *confirmation;
};

TEST_F(CaptureDialogTest, WithBothModelsAttachedTheOperatorChooses) {
    for (const ChoiceCase c :
         {ChoiceCase{IDNO, true, "您选用的是DV7-P型采集仪"}, ChoiceCase{IDYES, false, "您选用的是DV7-P2型采集仪"}}) {
        // Devices and recorded message boxes are cleared, so each round starts with just the two
        // cameras and checks only its own messages.
        zel::dev::DeviceManager::instance().clear();
        ui().clear();
        attach(DeviceEntry::Model::Raw);
        attach(DeviceEntry::Model::Uvc);
        // Answers are used in queue order: IDOK goes to the first notice, and c.answer to the
        // yes/no question. IDYES selects the UVC camera and IDNO the raw one.
        ui().pushAnswer(IDOK);
        ui().pushAnswer(c.answer);
        CCaptureDialog dialog;
        run(dialog, [&](CCaptureDialogWindow &w) {
            EXPECT_TRUE(w.bothModelsPresent());
            EXPECT_EQ(w.rawActive(), c.rawChosen);
            EXPECT_EQ(w.uvcActive(), !c.rawChosen);
            ASSERT_TRUE(waitForPicture(w.preview()));
            capture(w);
            EXPECT_TRUE(photo("1.jpg"));
        });
        ASSERT_TRUE(scriptPlayed_);
        // The first three messages are the notice, the question and the confirmation of the chosen
        // model.
        const std::vector<std::string> expected = {"您的系统同时接入了两款不同型号的采集仪，请选择您欲使用的采集仪型号",
                                                   "点击“是”选择DV7-P2型采集仪，“否”选择DV7-P型采集仪", c.confirmation};
        const auto shown = messages();
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), expected);
        // Every message box in the round carries the same caption.
        for (const auto &r : ui().record()) EXPECT_EQ(r.caption, "提示");
    }
}

// With no camera attached the dialog ends before the script can run. It shows one message and
// returns kCancelled.
TEST_F(CaptureDialogTest, WithoutACameraTheDialogEndsAtStartUp) {
    CCaptureDialog dialog;
    EXPECT_EQ(run(dialog, [](CCaptureDialogWindow &) {}), CCaptureDialogWindow::kCancelled);
    EXPECT_FALSE(scriptPlayed_);
    EXPECT_EQ(messages(), (std::vector<std::string>{"请先开启采集仪或检查设备连接是否正常！"}));
}

// With the configuration file removed, capture stays disabled until the first exposure result
// arrives.
TEST_F(CaptureDialogTest, WithoutAConfigurationCaptureWaitsForTheFirstSelfAdaptation) {
    fs::remove(drive_ / "zel_config.xml");
    attach(DeviceEntry::Model::Raw, "white");
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        EXPECT_TRUE(w.camera()->noConfiguration());
        EXPECT_EQ(messages().back(), "系统将进行自适应，请放入一张清洁的白纸并点击“确定”");
        EXPECT_FALSE(button(w, 236)->isEnabled());
        // The camera's exposure result as its callback posts it (the simulated camera takes a
        // while to get there from the default exposure).
        QCoreApplication::postEvent(&w, new zel::desk::MessageEvent(zel::control::kAeFinishedMessage, 14, 0));
        ASSERT_TRUE(waitUntil([&] { return button(w, 236)->isEnabled(); }));
        EXPECT_EQ(w.camera()->capInfo().exposure, 14);
        // Only the white-paper request appeared as a message box. The end of the adaptation shows
        // no further box.
        EXPECT_EQ(messages().size(), 1u);
        capture(w);
        EXPECT_TRUE(photo("1.jpg"));
        ASSERT_TRUE(waitUntil([&] { return !w.list()->isLoading(); }));
        button(w, 203)->click();  // closing saves the settings
    });
    ASSERT_TRUE(scriptPlayed_);
    EXPECT_TRUE(fs::exists(drive_ / "zel_config.xml"));
}

TEST_F(CaptureDialogTest, ResizingMovesTheRightColumnAndGrowsThePreview) {
    attach(DeviceEntry::Model::Raw);
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        w.showNormal();
        // The platform may still be settling the window's size: wait until it holds still.
        QSize settled;
        // The window counts as settled only when it is not maximised and two reads 50 ms apart
        // give the same size.
        ASSERT_TRUE(waitUntil([&] {
            const bool still = !w.isMaximized() && w.size() == settled;
            settled = w.size();
            QTest::qWait(50);
            return still;
        }));
        const QSize before = w.size();
        const QRect capture = zel::desk::findWidget(&w, 236)->geometry();
        const QRect preview = w.preview()->geometry();
        const QRect list = w.list()->geometry();
        // Growing by 100 by 60 moves control 236 right by 100. The preview grows in both
        // directions, and the list grows only in height.
        w.resize(before + QSize(100, 60));
        ASSERT_TRUE(waitUntil([&] { return w.preview()->geometry() != preview; }));
        EXPECT_EQ(zel::desk::findWidget(&w, 236)->geometry(), capture.translated(100, 0));
        EXPECT_EQ(w.preview()->geometry(), preview.adjusted(0, 0, 100, 60));
        EXPECT_EQ(w.list()->geometry(), list.adjusted(0, 0, 0, 60));
        // Never smaller than the size it was first laid out at (the platform may have grown the
        // shown window beyond it while settling): a smaller size is refused.
        const QSize minimum = w.minimumWindowSize();
        EXPECT_TRUE(minimum.width() <= before.width() && minimum.height() <= before.height()) << minimum.height();
        // A request 80 pixels smaller each way is refused, and the size stays at the minimum.
        w.resize(minimum - QSize(80, 80));
        EXPECT_EQ(w.size(), minimum);
    });
    EXPECT_TRUE(scriptPlayed_);
}

}  // namespace
