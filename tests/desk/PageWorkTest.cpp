// The main window's page work on simulated UVC cameras, in this process: capture on page
// turn over a simulated book (each page once, thumbnails as they come), page edges and
// deskew on the page scene and on a desk without a page, and the PDF documents of the
// thumbnail list (the JPEG files' bytes in list order, the text layer of a printed page).
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "desk/CMainDialog.h"
#include "desk/DeskIds.h"
#include "desk/DeskImageList.h"
#include "desk/common/ControlId.h"
#include "../desk/common/WidgetTestSupport.h"
#include "pages/JpegDensity.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/DeviceTable.h"
#include "platform/qt/WindowHost.h"
#include "platform/sim/SimulatedDevices.h"
#include "platform/ui/HeadlessUi.h"
#include "tests/pages/PageFixtures.h"

namespace zel::desk {
namespace {

using zel::test::waitUntil;

// A grey copy of a stored picture at 64 x 64, for telling pages apart.
QImage smallGrey(const QString &path) {
    return QImage(path)
        .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

// Fraction of the small copies' pixels more than 20 grey levels apart.
double changed(const QImage &a, const QImage &b) {
    int n = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 20;
    return n / 4096.0;
}

class PageWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEL_UDEV", "0", 1);
        setenv("ZEL_LIBRARY_PATH", CAPTURE_LIBRARY_DIR, 1);
        dev::DeviceManager::instance().clear();
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        ui::headlessUi().clear();
    }
    void TearDown() override {
        dialog_.reset();
        dev::DeviceManager::instance().clear();
        ui::headlessUi().clear();
        QDir::setCurrent(previous_);
    }
    // Starts the window on a camera showing the scene, or a book of pages, and waits for the
    // first frame to arrive.
    void start(const char *scene, int bookPages = 0) {
        auto camera = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Uvc, "uvc");
        camera.scene = scene;
        camera.bookPages = bookPages;
        camera.pageMs = 900;
        camera.turnMs = 200;
        sim::attachDevice(camera);
        dialog_ = std::make_unique<CMainDialog>();
        ASSERT_TRUE(dialog_->initDialog());
        dialog_->show();
        ASSERT_TRUE(
            waitUntil([&] { return dialog_->previewHost()->grab().toImage().pixel(250, 250) != qRgb(255, 255, 255); }));
    }
    QAction *action(int id) { return qobject_cast<QAction *>(findById(dialog_.get(), id)); }
    // Stores a picture as button 208 does; the stored file's host path.
    QString capture() {
        QString path;
        auto c = QObject::connect(dialog_.get(), &CMainDialog::pictureStored, [&](const QString &p) { path = p; });
        qobject_cast<QPushButton *>(findWidget(dialog_.get(), ids::captureButton))->click();
        QObject::disconnect(c);
        return path.replace('\\', '/');
    }
    void pause(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Makes a document through the menu item, the file name dialog answered with name;
    // true when it was written.
    bool makePdf(int id, const QString &name) {
        ui::headlessUi().pushSaveFileAnswer(dir_.filePath(name).toStdString());
        bool written = false, finished = false;
        auto c = QObject::connect(dialog_.get(), &CMainDialog::pdfFinished, [&](bool w) {
            written = w;
            finished = true;
        });
        action(id)->trigger();
        const bool ended = zel::test::waitUntil([&] { return finished; });
        QObject::disconnect(c);
        return ended && written;
    }
    std::string path(const QString &name) { return dir_.filePath(name).toStdString(); }

    QTemporaryDir dir_;
    QString previous_;
    std::unique_ptr<CMainDialog> dialog_;
};

TEST_F(PageWorkTest, PageTurnCaptureStoresEachPageOnce) {
    start("page", 3);
    QAction *turn = action(ids::pageTurnCapture);
    ASSERT_TRUE(turn && turn->isCheckable());
    turn->trigger();
    ASSERT_TRUE(dialog_->pageTurnCaptureOn());
    ASSERT_TRUE(waitUntil([&] { return dialog_->turnedPages() == 3; })) << dialog_->turnedPages();
    // The last page stays under the camera: nothing more is captured.
    pause(2500);
    EXPECT_EQ(dialog_->turnedPages(), 3);
    EXPECT_TRUE(dialog_->statusText().contains(QString::fromUtf8("已自动拍摄 3 页")))
        << dialog_->statusText().toStdString();
    const std::vector<std::string> &files = dialog_->imageList()->files();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(dialog_->imageList()->count(), 3);
    std::vector<QImage> pages;
    for (const std::string &f : files) pages.push_back(smallGrey(QString::fromStdString(f).replace('\\', '/')));
    for (size_t i = 0; i < pages.size(); ++i)
        for (size_t j = i + 1; j < pages.size(); ++j) EXPECT_GT(changed(pages[i], pages[j]), 0.02) << i << " " << j;
    turn->trigger();
    EXPECT_FALSE(dialog_->pageTurnCaptureOn());
    EXPECT_TRUE(dialog_->statusText().contains(QString::fromUtf8("共自动拍摄 3 页")));
}

TEST_F(PageWorkTest, PageEdgesCutThePageOutUpright) {
    start("page");
    action(ids::straightPages)->trigger();
    pause(500);
    const QImage page(capture());
    // The page lies at 0.07..0.93 of the upright 1536 x 2048 view's width, 0.05..0.95 of its
    // height; the cut-out leaves out the one pixel ring that mixes paper and desk.
    EXPECT_NEAR(page.width(), 0.86 * 1536, 0.01 * 1536);
    EXPECT_NEAR(page.height(), 0.90 * 2048, 0.01 * 2048);
    // Upright: the red heading in its band near the top, nothing red as far from the bottom.
    const auto red = [&](double top, double bottom) {
        int n = 0;
        for (int y = int(top * page.height()); y < int(bottom * page.height()); ++y)
            for (int x = 0; x < page.width(); ++x) n += qRed(page.pixel(x, y)) > qGreen(page.pixel(x, y)) + 60;
        return n;
    };
    EXPECT_GT(red(0.044, 0.071), 500);
    EXPECT_EQ(red(0.929, 0.956), 0);
    EXPECT_TRUE(dialog_->statusText().contains(QString::fromUtf8("已裁切纠偏"))) << dialog_->statusText().toStdString();

    // Off again: the A4 selection as stored without page edges.
    action(ids::straightPages)->trigger();
    pause(1100);
    const QImage box(capture());
    EXPECT_NEAR(box.width(), 1480, 2);
    EXPECT_NEAR(box.height(), 1970, 2);
}

TEST_F(PageWorkTest, WithoutAPageThePictureIsStoredAsItIsAndTheOperatorTold) {
    start("white");
    action(ids::straightPages)->trigger();
    pause(500);
    const QImage box(capture());
    EXPECT_NEAR(box.width(), 1480, 2);
    EXPECT_NEAR(box.height(), 1970, 2);
    EXPECT_TRUE(dialog_->statusText().contains(QString::fromUtf8("未找到页面边缘")))
        << dialog_->statusText().toStdString();
}

TEST_F(PageWorkTest, PdfHoldsTheListsJpegFilesInListOrder) {
    start("page");
    // Three small JPEG pictures, listed in an order other than their names', and a BMP.
    const char *names[] = {"c.jpg", "a.jpg", "b.jpg"};
    std::vector<std::vector<uint8_t>> sizes;
    int n = 0;
    for (const char *name : names) {
        test::writeBytes(path(QString("Photos/") + name), test::makeJpeg(160 + 40 * n++, 120, 3));
        dialog_->imageList()->add(std::string("Photos\\") + name, 0);
    }
    QImage(8, 8, QImage::Format_RGB888).save(dir_.filePath("Photos/d.bmp"));
    dialog_->imageList()->add("Photos\\d.bmp", 1);
    ASSERT_TRUE(makePdf(ids::makePdf, "book.pdf")) << dialog_->statusText().toStdString();
    EXPECT_TRUE(dialog_->statusText().contains(QString::fromUtf8("3页"))) << dialog_->statusText().toStdString();
    EXPECT_TRUE(dialog_->statusText().contains(QString::fromUtf8("略过非JPEG图片 1 张")));
    const auto record = ui::headlessUi().record();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back().kind, ui::UiRecord::Kind::SaveFile);

    if (!test::havePoppler()) GTEST_SKIP() << "poppler's pdfimages is not installed";
    std::string out;
    ASSERT_TRUE(test::runCommand("pdfimages -j '" + path("book.pdf") + "' '" + path("out") + "'", out));
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t> file = test::fileBytes(path(QString("Photos/") + names[i]));
        // The stand's resolution (300 dpi) is in the file's header, and the page is the file.
        std::vector<uint8_t> at300 = file;
        ASSERT_TRUE(pages::setJpegDensity(at300, 300));
        EXPECT_EQ(at300, file) << names[i];
        EXPECT_EQ(test::fileBytes(path(QString("out-00%1.jpg").arg(i))), file) << names[i];
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath("out-003.jpg")));
}

TEST_F(PageWorkTest, AStoppedDocumentIsNotWritten) {
    start("page");
    test::writeBytes(path("Photos/a.jpg"), test::makeJpeg(320, 240, 3));
    dialog_->imageList()->add("Photos\\a.jpg", 0);
    EXPECT_FALSE(dialog_->isCommandEnabled(ids::stopPdf));
    ui::headlessUi().pushSaveFileAnswer(path("stopped.pdf"));
    bool finished = false, written = true;
    QObject::connect(dialog_.get(), &CMainDialog::pdfFinished, [&](bool w) {
        written = w;
        finished = true;
    });
    action(ids::makeSearchablePdf)->trigger();
    ASSERT_TRUE(dialog_->isCommandEnabled(ids::stopPdf));
    EXPECT_FALSE(dialog_->isCommandEnabled(ids::makePdf));
    action(ids::stopPdf)->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(written);
    EXPECT_FALSE(QFile::exists(dir_.filePath("stopped.pdf")));
    EXPECT_TRUE(dialog_->statusText().contains(QString::fromUtf8("已停止生成PDF文档")))
        << dialog_->statusText().toStdString();
    EXPECT_FALSE(dialog_->isCommandEnabled(ids::stopPdf));
    EXPECT_TRUE(dialog_->isCommandEnabled(ids::makePdf));
}

TEST_F(PageWorkTest, SearchablePdfCarriesThePrintedText) {
    if (!test::havePoppler()) GTEST_SKIP() << "poppler's pdftotext is not installed";
    start("page");
    QImage printed(1000, 220, QImage::Format_RGB888);
    printed.fill(Qt::white);
    {
        QPainter p(&printed);
        QFont font("DejaVu Sans");
        font.setPixelSize(64);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(40, 40, 940, 140), Qt::AlignLeft | Qt::AlignVCenter, "Turning Pages Quickly");
    }
    ASSERT_TRUE(printed.save(dir_.filePath("Photos/printed.jpg"), "JPEG", 95));
    dialog_->imageList()->add("Photos\\printed.jpg", 0);
    ASSERT_TRUE(makePdf(ids::makeSearchablePdf, "searchable")) << dialog_->statusText().toStdString();
    // The name without an extension gets ".pdf".
    std::string out;
    ASSERT_TRUE(test::runCommand("pdftotext '" + path("searchable.pdf") + "' -", out));
    EXPECT_NE(out.find("Pages"), std::string::npos) << out;
}

}  // namespace
}  // namespace zel::desk
