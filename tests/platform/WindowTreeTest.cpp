// Window handles: creation, the parent/child tree, destruction, geometry and the foreground.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "tests/platform/WindowTestSupport.h"

using namespace zel::win::test;

namespace {

// The -9 fill makes a call that writes nothing show up in the returned values.
std::vector<int> rectOf(HWND w) {
    int r[4] = {-9, -9, -9, -9};
    zel_window_rect(w, r);
    return {r[0], r[1], r[2], r[3]};
}

// The window is expected to start with its given size, an identical client rectangle, every pixel
// white and the foreground.
TEST(WindowTree, HeadlessTopLevelWindowStartsWithItsSizeAndBecomesForeground) {
    HWND w = zel_create_window(320, 240);
    ASSERT_TRUE(w);
    EXPECT_TRUE(zel_is_window(w));
    EXPECT_EQ(zel_get_parent(w), nullptr);
    EXPECT_EQ(rectOf(w), (std::vector<int>{0, 0, 320, 240}));
    int client[4];
    ASSERT_TRUE(zel_client_rect(w, client));
    EXPECT_EQ((std::vector<int>(client, client + 4)), (std::vector<int>{0, 0, 320, 240}));
    EXPECT_EQ(zel_foreground_window(), w);
    EXPECT_EQ(pixelsOf(w), std::vector<uint32_t>(320 * 240, argb(255, 255, 255)));
    zel_destroy_window(w);
}

TEST(WindowTree, ChildrenAreFoundByClassAndPlacedInTheParentsClientCoordinates) {
    Recorder rec;
    const char *cls = recordingClass("MFCVideoWndCtrl");
    HWND top = zel_create_window(400, 300);
    HWND plain = zel_create_window_ex("ZelWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top, 1, nullptr);
    // The video child gets id 2 and the Recorder as creation data. Its rectangle, in the parent's
    // client coordinates, is x, y, x + 100, y + 50 = 30, 40, 130, 90.
    HWND video = zel_create_window_ex(cls, "", WS_CHILD | WS_VISIBLE, 30, 40, 100, 50, top, 2, &rec);
    ASSERT_TRUE(video);
    EXPECT_EQ(zel_find_child(top, "MFCVideoWndCtrl"), video);
    EXPECT_EQ(zel_find_child(top, "mfcvideowndctrl"), video);  // class names ignore case
    EXPECT_EQ(zel_find_child(top, "ZelWindow"), plain);
    EXPECT_EQ(zel_find_child(top, "Nothing"), nullptr);
    EXPECT_EQ(zel_get_parent(video), top);
    EXPECT_EQ(zel_get_window_id(video), 2);
    EXPECT_EQ(rectOf(video), (std::vector<int>{30, 40, 130, 90}));
    char name[32];
    // The returned 15 is the name length without its terminator.
    EXPECT_EQ(zel_get_class_name(video, name, sizeof name), 15);
    EXPECT_STREQ(name, "MFCVideoWndCtrl");
    // Creation tells the procedure, then its size.
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
    // WM_SIZE packs width 100 in the low word and height 50 in the high word.
    EXPECT_EQ(rec.received()[1].lParam, MAKELPARAM(100, 50));
    zel_destroy_window(top);
}

TEST(WindowTree, UnknownClassesAndParentsAreRefused) {
    HWND top = zel_create_window(10, 10);
    EXPECT_EQ(zel_create_window_ex("NoSuchClass", "", WS_CHILD, 0, 0, 1, 1, top, 0, nullptr), nullptr);
    zel_destroy_window(top);
    // top is now a stale handle, so it is refused as a parent.
    EXPECT_EQ(zel_create_window_ex("ZelWindow", "", WS_CHILD, 0, 0, 1, 1, top, 0, nullptr), nullptr);
}

TEST(WindowTree, RegisteringAClassTwiceKeepsTheFirst) {
    // Registration is process-wide and the second call returns 0, so each run uses a fresh name.
    static int run = 0;  // classes stay registered for the process; repeated runs need new names
    const std::string name = "TwiceRegistered" + std::to_string(run++);
    ZELWNDCLASS c{0, nullptr, 2000, RGB(1, 2, 3), name.c_str()};
    EXPECT_EQ(zel_register_class(&c), 1);
    c.background = RGB(9, 9, 9);
    EXPECT_EQ(zel_register_class(&c), 0);
    // Lookup ignores case, as the upper-case form finds the class.
    EXPECT_TRUE(zel_class_registered(("TWICEREGISTERED" + std::to_string(run - 1)).c_str()));
    HWND top = zel_create_window(10, 10);
    HWND child = zel_create_window_ex(name.c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 2, 2, top, 0, nullptr);
    // The pixel shows RGB(1, 2, 3): the second registration's background was not taken.
    EXPECT_EQ(pixelsOf(child)[0], argb(1, 2, 3));
    zel_destroy_window(top);
}

TEST(WindowTree, RefusingCreationLeavesNoWindow) {
    Recorder rec;
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Returning -1 from WM_CREATE refuses creation, so creation yields null and no child is
        // left.
        if (m == WM_CREATE) return -1;
        return std::nullopt;
    };
    const char *cls = recordingClass("RecordingRefuses");
    HWND top = zel_create_window(10, 10);
    EXPECT_EQ(zel_create_window_ex(cls, "", WS_CHILD, 0, 0, 1, 1, top, 0, &rec), nullptr);
    EXPECT_EQ(zel_find_child(top, cls), nullptr);
    zel_destroy_window(top);
}

// All three windows share one Recorder, so the WM_DESTROY entries give the order across the tree:
// top, then child, then grandchild.
TEST(WindowTree, DestroyingAParentDestroysItsChildrenParentsFirst) {
    Recorder rec;
    const char *cls = recordingClass("RecordingTree");
    HWND top = zel_create_window_ex(cls, "", WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, &rec);
    HWND child = zel_create_window_ex(cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, top, 0, &rec);
    HWND grandchild = zel_create_window_ex(cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child, 0, &rec);
    // Posted before the destruction; the later pump returning 0 shows it was dropped with the
    // child.
    zel_post_message(child, WM_USER + 1, 0, 0);
    rec.clear();
    zel_destroy_window(top);
    std::vector<HWND> order;
    for (const Received &r : rec.received())
        if (r.message == WM_DESTROY) order.push_back(r.window);
    EXPECT_EQ(order, (std::vector<HWND>{top, child, grandchild}));
    for (HWND w : {top, child, grandchild}) EXPECT_FALSE(zel_is_window(w));
    // Stale handles find nothing, and the posted message went with its window.
    EXPECT_EQ(zel_send_message(child, WM_USER, 0, 0), 0);
    EXPECT_EQ(zel_window_rect(child, nullptr), 0);
    EXPECT_EQ(zel_pump_messages(0), 0);
    EXPECT_EQ(zel_foreground_window(), nullptr);
}

// A 4 x 4 red child is moved and resized to 6 x 2 at 10, 20. The owner hears WM_MOVE then WM_SIZE.
// px[3] (column 3) lies inside the old area and stays red, while px[4] is new and gets the blue
// class background.
TEST(WindowTree, MovingAndSizingKeepsTheOverlapAndTellsTheOwner) {
    Recorder rec;
    const char *cls = recordingClass("RecordingMoves", 0, IDC_ARROW, RGB(0, 0, 255));
    HWND top = zel_create_window(100, 100);
    HWND w = zel_create_window_ex(cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 4, 4, top, 0, &rec);
    HDC dc = zel_get_dc(w);
    const RECT all{0, 0, 4, 4};
    zel_fill_rect(dc, &all, RGB(255, 0, 0));
    zel_release_dc(w, dc);
    rec.clear();
    ASSERT_TRUE(zel_move_window(w, 10, 20, 6, 2, 0));
    EXPECT_EQ(rectOf(w), (std::vector<int>{10, 20, 16, 22}));
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(rec.received()[1].lParam, MAKELPARAM(6, 2));
    const auto px = pixelsOf(w);
    EXPECT_EQ(px[3], argb(255, 0, 0));  // kept
    EXPECT_EQ(px[4], argb(0, 0, 255));  // new: class background
    RECT update;
    // Empties any pending update, so the check after the second move sees only what that move
    // caused.
    zel_pump_messages(0);
    // The same place with the repaint flag sends no notification but invalidates the whole 6-wide
    // client.
    ASSERT_TRUE(zel_move_window(w, 10, 20, 6, 2, 1));  // same place: no notification, but repaint
    EXPECT_TRUE(zel_get_update_rect(w, &update));
    EXPECT_EQ(update.right, 6);
    zel_destroy_window(top);
}

TEST(WindowTree, ForegroundFollowsTheNewestOrChosenTopLevelWindow) {
    HWND a = zel_create_window(10, 10);
    HWND b = zel_create_window(10, 10);
    HWND child = zel_create_window_ex("ZelWindow", "", WS_CHILD, 0, 0, 1, 1, a, 0, nullptr);
    // b is the newest visible top-level window.
    EXPECT_EQ(zel_foreground_window(), b);
    zel_set_foreground_window(child);  // a child makes its top-level window the foreground
    EXPECT_EQ(zel_foreground_window(), a);
    zel_destroy_window(a);
    zel_destroy_window(b);
}

// A hidden child is left out of the parent's picture. Showing it puts its black background over
// the white.
TEST(WindowTree, HiddenChildrenAreNotComposed) {
    HWND top = zel_create_window(4, 1);
    ZELWNDCLASS c{0, nullptr, 0, RGB(0, 0, 0), "BlackChild"};
    zel_register_class(&c);
    HWND child = zel_create_window_ex("BlackChild", "", WS_CHILD, 0, 0, 2, 1, top, 0, nullptr);
    EXPECT_FALSE(zel_is_visible(child));
    EXPECT_EQ(pixelsOf(top)[0], argb(255, 255, 255));
    zel_show_window(child, 1);
    EXPECT_EQ(pixelsOf(top)[0], argb(0, 0, 0));
    zel_destroy_window(top);
}

TEST(WindowTree, HiddenTopLevelWindowsDoNotTakeTheForeground) {
    HWND shown = zel_create_window(10, 10);
    // The capture device's invisible popup, parent of its capture window.
    HWND popup = zel_create_window_ex("#32770", "", WS_POPUP, 0, 0, 0, 0, nullptr, 0, nullptr);
    ASSERT_TRUE(popup);
    EXPECT_EQ(zel_foreground_window(), shown);
    zel_destroy_window(popup);
    zel_destroy_window(shown);
}

// The owner thread blocks without pumping. Destroying its popup from this thread must still finish
// and take the child with it.
TEST(WindowTree, WindowsOnTheDefaultProcedureAreDestroyedWithoutWaitingForTheirOwner) {
    std::promise<HWND> made;
    std::promise<void> release;
    std::thread owner([&] {
        HWND popup = zel_create_window_ex("#32770", "", WS_POPUP, 0, 0, 0, 0, nullptr, 0, nullptr);
        zel_create_window_ex("ZelWindow", "CVideoCap", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, popup, 0, nullptr);
        made.set_value(popup);
        release.get_future().wait();  // busy elsewhere, not pumping
    });
    // Waits until the owner thread has created both windows.
    HWND popup = made.get_future().get();
    HWND capture = zel_find_child(popup, "ZelWindow");
    zel_destroy_window(popup);
    EXPECT_FALSE(zel_is_window(popup));
    EXPECT_FALSE(zel_is_window(capture));
    release.set_value();
    owner.join();
}

// Offsets add along the chain: 300 + 10 + 5 + 1 = 316 and 200 + 20 + 5 + 2 = 227. Back in the
// child's client, 316 - 310 = 6 and 227 - 220 = 7.
TEST(WindowTree, ScreenAndClientCoordinatesFollowTheChainOfParents) {
    HWND top = zel_create_window(100, 100);
    zel_move_window(top, 300, 200, 100, 100, 0);
    HWND child = zel_create_window_ex("ZelWindow", "", WS_CHILD | WS_VISIBLE, 10, 20, 50, 50, top, 0, nullptr);
    HWND inner = zel_create_window_ex("ZelWindow", "", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, child, 0, nullptr);
    POINT p{1, 2};
    ASSERT_TRUE(zel_client_to_screen(inner, &p));
    EXPECT_EQ(p.x, 316);
    EXPECT_EQ(p.y, 227);
    ASSERT_TRUE(zel_screen_to_client(child, &p));
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 7);
    // The mouse position of the last event, for cursor handlers that ask where it is.
    zel_mouse_event(top, WM_MOUSEMOVE, 12, 24, 0);
    POINT cursor{};
    ASSERT_TRUE(zel_get_cursor_pos(&cursor));
    // The event at 12, 24 in the top window's client becomes 300 + 12 = 312 and 200 + 24 = 224 on
    // screen.
    EXPECT_EQ(cursor.x, 312);
    EXPECT_EQ(cursor.y, 224);
    // Dispatches the queued mouse message before the windows go away.
    zel_pump_messages(0);
    zel_destroy_window(top);
    // After destruction the stale child converts nothing.
    EXPECT_FALSE(zel_screen_to_client(child, &p));
}

// The version is read on the top window, yet drawing into a child from another thread, moving the
// child and hiding it each change it. Reading pixels does not.
TEST(WindowTree, TheVersionChangesWithEveryChangeOfTheComposedPicture) {
    HWND top = zel_create_window(20, 20);
    HWND child = zel_create_window_ex("ZelWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top, 0, nullptr);
    unsigned v = zel_window_version(top);
    pixelsOf(top);
    EXPECT_EQ(zel_window_version(top), v);  // reading changes nothing
    std::thread([child] {
        HDC dc = zel_get_dc(child);
        zel_set_pixel(dc, 1, 1, RGB(1, 1, 1));
        zel_release_dc(child, dc);
    }).join();
    EXPECT_NE(zel_window_version(top), v);
    v = zel_window_version(top);
    zel_move_window(child, 2, 2, 5, 5, 0);
    EXPECT_NE(zel_window_version(top), v);
    v = zel_window_version(top);
    zel_show_window(child, 0);
    EXPECT_NE(zel_window_version(top), v);
    zel_pump_messages(0);
    zel_destroy_window(top);
}

}  // namespace
