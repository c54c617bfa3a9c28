// The picture viewer in a window like the main one: opening pictures, zoom commands, the
// scroll bars' codes and places, dragging and painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "desk/PictureView.h"
#include "platform/ui/HeadlessUi.h"
#include "tests/desk/common/WidgetTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace zel::desk;

constexpr QRgb kBody = 0xff2040c0;    // most of a test picture
constexpr QRgb kBottom = 0xffe02020;  // its last 50 rows
constexpr QRgb kLeft = 0xff20c020;    // its first 50 columns

// Fixture that maps D: paths to the scratch folder through ZEL_DRIVE_D, so a picture saved as
// scratch/name opens as "D:\\name". The view is given only the framed area and two bare scroll
// bars; the bar positions checked below come from PictureView itself.
class PictureViewTest : public ::testing::Test {
protected:
    PictureViewTest() {
        env.set("ZEL_DRIVE_D", scratch.path());
        zel::ui::headlessUi().clear();
        window.resize(900, 700);
        area = new QFrame(&window);
        area->setFrameStyle(QFrame::Box | QFrame::Plain);
        area->setLineWidth(1);
        area->setGeometry(20, 10, 402, 302);  // a 400 x 300 view at (21, 11)
        horizontal = new QScrollBar(Qt::Horizontal, &window);
        vertical = new QScrollBar(Qt::Vertical, &window);
        view = std::make_unique<PictureView>(area, horizontal, vertical);
        window.show();
    }
    // Clears the headless record again so messages from one test never reach the next one's
    // messages().
    ~PictureViewTest() override { zel::ui::headlessUi().clear(); }

    // A picture with a green left band and a red bottom band, exact colours (BMP).
    void picture(const std::string &name, int width, int height, const char *format = "bmp") {
        // RGB32 saved as BMP keeps the three colours exactly, which the pixel comparisons rely on.
        // JPEG and PNG copies are only opened or refused, never compared.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(kBody);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The bottom band is tested first, so the bottom-left 50 x 50 corner is red. In
                // the 150 x 150 picture, (100, 149) is therefore kBottom.
                if (y >= height - 50) image.setPixel(x, y, kBottom);
                else if (x < 50) image.setPixel(x, y, kLeft);
            }
        ASSERT_TRUE(image.save(QString::fromStdString(scratch / name), format));
    }
    // Opens and lets the posted actual-size step run.
    bool open(const QString &path) {
        const bool opened = view->open(path);
        QApplication::processEvents();
        return opened;
    }
    // Texts of every headless UI record since the last clear, in order.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto &r : zel::ui::headlessUi().record()) texts.push_back(r.text);
        return texts;
    }
    // Canvas coordinates: (0, 0) is the view's top-left corner, whatever the scroll offsets are.
    QImage shown() const { return view->canvas()->grab().toImage(); }

    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
    QWidget window;
    QFrame *area = nullptr;
    QScrollBar *horizontal = nullptr;
    QScrollBar *vertical = nullptr;
    std::unique_ptr<PictureView> view;
};

TEST_F(PictureViewTest, BarsSitAtTheViewsEdgesAndStayHiddenWithoutAPicture) {
    EXPECT_EQ(view->viewRect(), QRect(21, 11, 400, 300));
    // The vertical bar sits just right of the 400-wide view (21 + 400 = 421) and the horizontal
    // one just below it (11 + 300 = 311), both 18 pixels thick.
    EXPECT_EQ(vertical->geometry(), QRect(421, 11, 18, 300));
    EXPECT_EQ(horizontal->geometry(), QRect(21, 311, 400, 18));
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_FALSE(horizontal->isVisible());
    // The new 502 x 402 frame gives a 500 x 400 view, and the bars follow it without any call to
    // the view.
    area->setGeometry(20, 10, 502, 402);  // the window grew
    EXPECT_EQ(vertical->geometry(), QRect(521, 11, 18, 400));
    EXPECT_EQ(horizontal->geometry(), QRect(21, 411, 500, 18));
}

TEST_F(PictureViewTest, LargePictureOpensAtItsOwnSizeWithBothBars) {
    picture("big.bmp", 3000, 2000);
    ASSERT_TRUE(open("D:\\big.bmp  "));  // trailing white space is dropped
    EXPECT_TRUE(view->pictureShown());
    EXPECT_TRUE(view->zoomed());
    EXPECT_EQ(view->drawnSize(), QSize(3000, 2000));
    EXPECT_TRUE(view->zoomInBlocked());
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_TRUE(vertical->isVisible());
    // Bar maxima are the picture size less the view size: 3000 - 400 = 2600 and 2000 - 300 = 1700.
    EXPECT_EQ(horizontal->maximum(), 2600);
    EXPECT_EQ(vertical->maximum(), 1700);
    EXPECT_EQ(shown().pixel(10, 10), kLeft);
    EXPECT_EQ(shown().pixel(200, 10), kBody);

    view->zoomIn();  // blocked: nothing changes
    EXPECT_EQ(view->drawnSize(), QSize(3000, 2000));
    view->zoomOut();
    // From 3000 x 2000, every drawn size here agrees with taking 0.8 of the last drawn size and
    // dropping the fraction. For example, 1228 x 819 becomes 982 x 655, and the tenth step gives
    // 401 x 268, which becomes 320 x 214.
    EXPECT_EQ(view->drawnSize(), QSize(2400, 1600));
    EXPECT_EQ(horizontal->maximum(), 2000);
    EXPECT_FALSE(view->zoomInBlocked());
    for (int i = 0; i < 9; ++i) view->zoomOut();
    EXPECT_EQ(view->drawnSize(), QSize(320, 214));
    EXPECT_FALSE(vertical->isVisible());  // 214 fits the 300-pixel view
    EXPECT_FALSE(horizontal->isVisible());
    // The canvas still covers the whole view; where no picture is drawn, it shows the area's
    // window colour.
    EXPECT_EQ(shown().pixel(350, 100), area->palette().window().color().rgb());  // beside the picture
    EXPECT_EQ(shown().pixel(100, 250), area->palette().window().color().rgb());  // below it
    view->zoomOut();                                                             // would reach 171: refused
    EXPECT_TRUE(view->zoomOutBlocked());
    EXPECT_EQ(view->drawnSize(), QSize(320, 214));
    view->actualSize();
    EXPECT_EQ(view->drawnSize(), QSize(3000, 2000));
}

TEST_F(PictureViewTest, SmallPictureRefusesZoomOut) {
    // The upper-case extension opens, unlike ".Bmp" below, so the accepted spellings are a fixed
    // set rather than a case-blind match.
    picture("small.BMP", 150, 150);
    ASSERT_TRUE(open("D:\\small.BMP"));
    EXPECT_EQ(view->drawnSize(), QSize(150, 150));
    EXPECT_FALSE(vertical->isVisible());
    view->zoomOut();
    EXPECT_TRUE(view->zoomOutBlocked());
    EXPECT_EQ(view->drawnSize(), QSize(150, 150));
    EXPECT_EQ(shown().pixel(100, 149), kBottom);
}

TEST_F(PictureViewTest, RefusedPathsShowTheirMessagesAndNoPicture) {
    picture("good.jpg", 400, 400, "jpeg");
    picture("b.png", 400, 400, "png");
    scratch.write("broken.jpg", "not a picture");
    scratch.write("case.Bmp", "");
    const std::pair<QString, std::string> cases[] = {
        {"", PictureView::kSelectPicture},
        {"   ", PictureView::kSelectPicture},
        {"D:\\b.png", PictureView::kSelectBmpJpg},
        {"D:\\case.Bmp", PictureView::kSelectBmpJpg},  // the extension is compared exactly
        {"D:\\broken.jpg", PictureView::kLoadFailed},
        {"D:\\missing.jpg", PictureView::kLoadFailed},
    };
    // Each case first opens a good picture, to show that a refused open also takes away one
    // already shown. The record is then cleared, so only the refusal's message is compared.
    // "case.Bmp" is empty yet gets kSelectBmpJpg, not kLoadFailed, so the extension is checked
    // before the file is read.
    for (const auto &[path, message] : cases) {
        ASSERT_TRUE(open("D:\\good.jpg"));
        zel::ui::headlessUi().clear();
        EXPECT_FALSE(open(path));
        EXPECT_EQ(messages(), std::vector<std::string>{message}) << path.toStdString();
        EXPECT_FALSE(view->pictureShown());
        EXPECT_FALSE(view->canvas()->isVisible());
    }
}

TEST_F(PictureViewTest, ScrollCodesOfTheBars) {
    picture("big.bmp", 3000, 2000);
    ASSERT_TRUE(open("D:\\big.bmp"));
    vertical->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view->scrollOffset().y(), 1700);  // content height - view height
    EXPECT_EQ(vertical->value(), 1700);
    // At offset 1700, view row 299 is picture row 1999, inside the red band. Row 240 is picture
    // row 1940, above the band, which starts at 1950.
    EXPECT_EQ(shown().pixel(200, 299), kBottom);  // the last part of the picture
    EXPECT_EQ(shown().pixel(200, 240), kBody);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // at the end: ignored
    EXPECT_EQ(view->scrollOffset().y(), 1700);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // One single step is 5 pixels.
    EXPECT_EQ(view->scrollOffset().y(), 1695);
    vertical->triggerAction(QAbstractSlider::SliderPageStepSub);  // page steps keep the offset
    EXPECT_EQ(view->scrollOffset().y(), 1695);
    EXPECT_EQ(vertical->value(), 1695);
    vertical->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(view->scrollOffset().y(), 0);

    // Moving the thumb while it is held down and then releasing it must leave the view at the
    // thumb's place. At x 777, the left edge is well past the 50-pixel green band.
    horizontal->setSliderDown(true);  // the thumb dragged
    horizontal->setSliderPosition(777);
    horizontal->setSliderDown(false);
    EXPECT_EQ(view->scrollOffset().x(), 777);
    EXPECT_EQ(shown().pixel(0, 0), kBody);
    // Scrolling from the view's side moves the bar's value too, so the bar and the offset stay
    // equal both ways.
    view->scroll(Qt::Horizontal, ScrollCode::Top);
    EXPECT_EQ(view->scrollOffset().x(), 0);
    EXPECT_EQ(horizontal->value(), 0);
}

TEST_F(PictureViewTest, DraggingMovesThePictureWithTheTwoCursors) {
    picture("big.bmp", 3000, 2000);
    ASSERT_TRUE(open("D:\\big.bmp"));
    QWidget *canvas = view->canvas();
    // Starting at (100, 100), the two moves below trace as follows. (240, 170) is 40 right and 20
    // down, giving (60, 80). (390, 290) would give (-90, -40), which is held at 0.
    view->scroll(Qt::Horizontal, ScrollCode::ThumbTrack, 100);
    view->scroll(Qt::Vertical, ScrollCode::ThumbTrack, 100);
    EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor);

    zel::test::mouse(canvas, QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(view->dragging());
    EXPECT_EQ(canvas->cursor().shape(), Qt::ClosedHandCursor);
    // To the right and down: the picture follows, showing more of its left and top.
    zel::test::mouse(canvas, QEvent::MouseMove, {240, 170}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view->scrollOffset(), QPoint(60, 80));
    EXPECT_EQ(horizontal->value(), 60);
    EXPECT_EQ(vertical->value(), 80);
    zel::test::mouse(canvas, QEvent::MouseMove, {390, 290}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view->scrollOffset(), QPoint(0, 0));  // held at the picture's corner
    EXPECT_EQ(shown().pixel(10, 10), kLeft);
    zel::test::mouse(canvas, QEvent::MouseButtonRelease, {390, 290}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(view->dragging());
    EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor);

    // From (0, 0), a drag 200 left and 150 up scrolls the picture by the same amounts.
    zel::test::drag(canvas, {300, 200}, {100, 50});  // to the left and up
    EXPECT_EQ(view->scrollOffset(), QPoint(200, 150));
    // Without the button nothing moves.
    zel::test::mouse(canvas, QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->scrollOffset(), QPoint(200, 150));
}

TEST_F(PictureViewTest, DragStopsWhenFocusGoes) {
    picture("big.bmp", 3000, 2000);
    ASSERT_TRUE(open("D:\\big.bmp"));
    zel::test::mouse(view->canvas(), QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(view->dragging());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(view->canvas(), &out);
    EXPECT_FALSE(view->dragging());
}

// The view grows to 800 x 600, so the vertical maximum drops to 2000 - 600 = 1400. The offset at
// 1700 is pulled back to it, and the bar moves to x 21 + 800 = 821.
TEST_F(PictureViewTest, ResizeKeepsTheOffsetsWithinTheNewRanges) {
    picture("big.bmp", 3000, 2000);
    ASSERT_TRUE(open("D:\\big.bmp"));
    vertical->triggerAction(QAbstractSlider::SliderToMaximum);
    area->setGeometry(20, 10, 802, 602);  // view 800 x 600
    EXPECT_EQ(vertical->maximum(), 1400);
    EXPECT_EQ(view->scrollOffset().y(), 1400);
    EXPECT_EQ(vertical->value(), 1400);
    EXPECT_EQ(view->canvas()->size(), QSize(800, 600));
    EXPECT_EQ(vertical->geometry(), QRect(821, 11, 18, 600));
}

TEST_F(PictureViewTest, CloseGivesTheAreaBack) {
    picture("big.bmp", 3000, 2000);
    ASSERT_TRUE(open("D:\\big.bmp"));
    view->close();
    EXPECT_FALSE(view->pictureShown());
    EXPECT_FALSE(view->canvas()->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_FALSE(horizontal->isVisible());
    view->actualSize();  // no picture
    // The successful open added no message, so the zoom failure is the only record.
    EXPECT_EQ(messages(), std::vector<std::string>{PictureView::kZoomLoadFailed});
}

}  // namespace
