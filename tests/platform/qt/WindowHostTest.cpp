// The Qt host of a window-layer window: composed pixels on screen, mouse input and sizes
// as window messages, the cursor a window sets, and posted messages run on the GUI thread.
#include <gtest/gtest.h>

#include <QImage>
#include <QThread>
#include <mutex>
#include <thread>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/qt/WindowHost.h"

namespace {

using zel::qt::WindowHost;
using zel::test::mouse;
using zel::test::waitUntil;

// One recorded message: its number, its x and y from lParam, and whether it ran on the GUI thread.
struct Seen {
    UINT message;
    int x, y;
    bool onGuiThread;
};
// Guards seen, which recordingProc fills on whatever thread it runs and the tests read on theirs.
std::mutex seenMutex;
std::vector<Seen> seen;

// WM_SETCURSOR sets the size-all cursor and returns 1; every message numbered WM_MOUSEMOVE or
// above, WM_USER + 7 among them, is recorded; all but WM_SETCURSOR then go to the default
// procedure.
LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR) {
        zel_set_cursor(window, IDC_SIZEALL);
        return 1;
    }
    if (message >= WM_MOUSEMOVE || message == WM_USER + 7) {
        std::lock_guard lock(seenMutex);
        seen.push_back(
            {message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), QThread::currentThread() == qApp->thread()});
    }
    return zel_def_window_proc(window, message, wParam, lParam);
}

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static lambda registers the class once per process, however many tests run SetUp.
        static const bool registered = [] {
            ZELWNDCLASS c{CS_DBLCLKS, recordingProc, 0, RGB(0, 0, 255), "HostTestChild"};
            return zel_register_class(&c) != 0;
        }();
        ASSERT_TRUE(registered);
        host_.resize(200, 100);
        host_.show();
        // The child covers the right half, from x = 100.
        child_ = zel_create_window_ex("HostTestChild", "", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, host_.window(), 1,
                                      nullptr);
        ASSERT_NE(child_, nullptr);
        std::lock_guard lock(seenMutex);
        // Cleared after the child is created, so messages from earlier tests and from the creation
        // are not counted.
        seen.clear();
    }
    std::vector<Seen> messages() {
        std::lock_guard lock(seenMutex);
        return seen;
    }
    // Grabs the widget anew on each call, so it shows what is on screen now.
    QRgb shown(int x, int y) { return host_.grab().toImage().pixel(x, y); }

    WindowHost host_;
    HWND child_ = nullptr;
};

TEST_F(WindowHostTest, ShowsTheComposedPictureAndRepaintsWhenItChanges) {
    // Painting happens on the GUI thread later, so the checks poll rather than read once.
    ASSERT_TRUE(waitUntil([&] { return shown(150, 50) == qRgb(0, 0, 255) && shown(50, 50) == qRgb(255, 255, 255); }));
    // The child's first paint (its erasure) has run on the GUI thread.
    ASSERT_TRUE(waitUntil([&] { return !zel_get_update_rect(child_, nullptr); }));
    // Drawing from another thread, as a library's streaming thread does.
    std::thread([&] {
        HDC dc = zel_get_dc(child_);
        const RECT r{0, 0, 50, 50};
        zel_fill_rect(dc, &r, RGB(255, 0, 0));
        zel_release_dc(child_, dc);
    }).join();
    // Waits until the host has shown the window's current version, which includes the fill from
    // the other thread.
    ASSERT_TRUE(waitUntil([&] { return host_.shownVersion() == zel_window_version(host_.window()); }));
    // Child point (20, 20) is host (120, 20) inside the 50 by 50 red fill; (170, 70) is child (70,
    // 70), outside it and still blue.
    EXPECT_EQ(shown(120, 20), qRgb(255, 0, 0));
    EXPECT_EQ(shown(170, 70), qRgb(0, 0, 255));
}

TEST_F(WindowHostTest, ForwardsMouseInputAsMessagesInTheChildsCoordinates) {
    const QPoint at(130, 40);
    mouse(&host_, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(&host_, QEvent::MouseMove, at + QPoint(5, 6), Qt::NoButton, Qt::LeftButton);
    mouse(&host_, QEvent::MouseButtonRelease, at + QPoint(5, 6), Qt::LeftButton, Qt::NoButton);
    mouse(&host_, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    mouse(&host_, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    mouse(&host_, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(waitUntil([&] { return messages().size() >= 6; }));
    const std::vector<Seen> got = messages();
    const std::vector<UINT> expected{WM_LBUTTONDOWN,   WM_MOUSEMOVE,   WM_LBUTTONUP,
                                     WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP};
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i]) << i;
        EXPECT_TRUE(got[i].onGuiThread);
    }
    // Host x 130 minus the child's offset 100 gives 30, y stays 40; the move adds (5, 6) for (35,
    // 46).
    EXPECT_EQ(got[0].x, 30);
    EXPECT_EQ(got[0].y, 40);
    EXPECT_EQ(got[1].x, 35);
    EXPECT_EQ(got[1].y, 46);
    // Shows that the cursor set in answer to WM_SETCURSOR reached the widget.
    EXPECT_EQ(host_.cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(WindowHostTest, TheWindowFollowsTheWidgetsSize) {
    host_.resize(320, 240);
    int r[4];
    // Read right after resize with no wait, so the new size must reach the window at once.
    ASSERT_TRUE(zel_client_rect(host_.window(), r));
    EXPECT_EQ(r[2], 320);
    EXPECT_EQ(r[3], 240);
}

TEST_F(WindowHostTest, MessagesPostedFromAnotherThreadRunOnTheGuiThread) {
    std::thread([&] { zel_post_message(child_, WM_USER + 7, 0, MAKELPARAM(3, 4)); }).join();
    ASSERT_TRUE(waitUntil([&] { return !messages().empty(); }));
    EXPECT_EQ(messages()[0].message, UINT(WM_USER + 7));
    EXPECT_TRUE(messages()[0].onGuiThread);
}

TEST(MouseMessages, QtEventsMapToWin32Numbers) {
    using zel::qt::mouseMessage;
    EXPECT_EQ(mouseMessage(QEvent::MouseButtonPress, Qt::LeftButton), UINT(0x0201));
    EXPECT_EQ(mouseMessage(QEvent::MouseButtonRelease, Qt::LeftButton), UINT(0x0202));
    EXPECT_EQ(mouseMessage(QEvent::MouseButtonDblClick, Qt::LeftButton), UINT(0x0203));
    EXPECT_EQ(mouseMessage(QEvent::MouseButtonPress, Qt::RightButton), UINT(0x0204));
    EXPECT_EQ(mouseMessage(QEvent::MouseButtonDblClick, Qt::RightButton), UINT(0x0206));
    // A middle button has no mapping here and yields 0.
    EXPECT_EQ(mouseMessage(QEvent::MouseButtonPress, Qt::MiddleButton), UINT(0));
    EXPECT_EQ(zel::qt::mouseKeys(Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier),
              WPARAM(MK_LBUTTON | MK_RBUTTON | MK_SHIFT));
}

}  // namespace
