// Mouse input from the host: routing to the window under the mouse, cursor setting,
// double clicks, the right button and mouse capture.
#include <gtest/gtest.h>

#include "tests/platform/WindowTestSupport.h"

using namespace zel::win::test;

namespace {

// The fixture has a 200 x 100 top-level window with two children. The video child sits at (50,
// 20), is 100 x 60, takes double clicks and uses cursor 2000. The plain child sits at (0, 0), is
// 40 x 40 and takes no double clicks. Each child records into its own Recorder.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        top = zel_create_window(200, 100);
        // The video window's class: double clicks, cursor resource 2000.
        video = zel_create_window_ex(recordingClass("RecordingVideoInput", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 2000),
                                     "", WS_CHILD | WS_VISIBLE, 50, 20, 100, 60, top, 0, &rec);
        plain = zel_create_window_ex(recordingClass("RecordingNoDouble", 0), "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40,
                                     top, 0, &plainRec);
        // Pumps away the messages from window creation and clears both records, so each test sees
        // only its own traffic.
        zel_pump_messages(0);
        rec.clear();
        plainRec.clear();
    }
    void TearDown() override {
        // Releases capture before destroying the windows so that a test which leaves capture set
        // does not affect the next one.
        zel_release_capture();
        zel_destroy_window(top);
    }
    Recorder rec, plainRec;
    HWND top = nullptr, video = nullptr, plain = nullptr;
};

TEST_F(WindowInput, MouseMessagesReachTheChildUnderTheMouseInItsCoordinatesAfterTheCursorIsSet) {
    // (60, 25) lies inside video, which spans x 50..149 and y 20..79, so the event goes to it; the
    // call returns the target window.
    EXPECT_EQ(zel_mouse_event(top, WM_LBUTTONDOWN, 60, 25, MK_LBUTTON), video);
    // The cursor question is sent at once; the button press waits for the pump.
    ASSERT_EQ(rec.messages(), (std::vector<UINT>{WM_SETCURSOR}));
    const Received sc = rec.received()[0];
    EXPECT_EQ(reinterpret_cast<HWND>(sc.wParam), video);
    EXPECT_EQ(LOWORD(sc.lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(sc.lParam), WM_LBUTTONDOWN);
    EXPECT_EQ(zel_window_cursor(video), 2000);  // the class cursor, by the default procedure
    EXPECT_EQ(zel_current_cursor(), 2000);
    zel_pump_messages(0);
    const Received down = rec.received().back();
    EXPECT_EQ(down.message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(down.wParam, static_cast<WPARAM>(MK_LBUTTON));
    // Client coordinates: 60 - 50 = 10 and 25 - 20 = 5.
    EXPECT_EQ(GET_X_LPARAM(down.lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(down.lParam), 5);
    // Outside every child the top-level window gets it.
    EXPECT_EQ(zel_mouse_event(top, WM_MOUSEMOVE, 190, 90, 0), top);
    EXPECT_EQ(zel_window_cursor(top), IDC_ARROW);
}

TEST_F(WindowInput, AProcedureChoosesItsOwnCursorsWhenItHandlesTheCursorQuestion) {
    // The handler reads next on every cursor question, so each pass of the loop picks a different
    // cursor.
    int next = IDC_SIZENWSE;
    rec.handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_SETCURSOR) return std::nullopt;
        zel_set_cursor(w, next);
        return 1;
    };
    // The cursor question is sent at once, so the cursor the handler sets is visible without
    // pumping; the ids include the class cursor 2000.
    for (int id : {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, 2003, 2000}) {
        next = id;
        zel_mouse_event(top, WM_MOUSEMOVE, 70, 30, 0);
        EXPECT_EQ(zel_window_cursor(video), id);
    }
    // Drains the queued moves so none are left for later.
    zel_pump_messages(0);
}

TEST_F(WindowInput, AParentThatAnswersTheCursorQuestionOverridesItsChild) {
    Recorder parentRec;
    parentRec.handler = [](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_SETCURSOR) return std::nullopt;
        zel_set_cursor(w, IDC_CROSS);
        return 1;
    };
    // The parent sits at (0, 50) in top, and its child covers the parent's top-left 10 x 10 with
    // class cursor IDC_HAND.
    HWND parent = zel_create_window_ex(recordingClass("RecordingParent"), "", WS_CHILD | WS_VISIBLE, 0, 50, 40, 40, top,
                                       0, &parentRec);
    HWND child = zel_create_window_ex(recordingClass("RecordingChildCursor", 0, IDC_HAND), "", WS_CHILD | WS_VISIBLE, 0,
                                      0, 10, 10, parent, 0, nullptr);
    // (5, 55) lands at (5, 5) inside the child. The child's cursor stays 0 because the parent
    // answered the question, so the child's class cursor is never applied.
    EXPECT_EQ(zel_mouse_event(top, WM_MOUSEMOVE, 5, 55, 0), child);
    EXPECT_EQ(zel_window_cursor(parent), IDC_CROSS);
    EXPECT_EQ(zel_window_cursor(child), 0);
    zel_pump_messages(0);
    zel_destroy_window(parent);
}

TEST_F(WindowInput, DoubleClicksNeedTheClassStyle) {
    // The first click lands on video, which has CS_DBLCLKS and keeps it as a double click. The
    // next two land on plain, which lacks the style, so they arrive as left and right button
    // downs.
    zel_mouse_event(top, WM_LBUTTONDBLCLK, 60, 25, MK_LBUTTON);
    zel_mouse_event(top, WM_LBUTTONDBLCLK, 5, 5, MK_LBUTTON);
    zel_mouse_event(top, WM_RBUTTONDBLCLK, 5, 5, MK_RBUTTON);
    zel_pump_messages(0);
    EXPECT_EQ(rec.messages().back(), static_cast<UINT>(WM_LBUTTONDBLCLK));
    const auto plainMessages = plainRec.messages();
    EXPECT_EQ(plainMessages, (std::vector<UINT>{WM_SETCURSOR, WM_SETCURSOR, WM_LBUTTONDOWN, WM_RBUTTONDOWN}));
}

TEST_F(WindowInput, TheRightButtonArrivesWithItsKeyFlags) {
    // (149, 79) is video's bottom-right pixel, which is x 99 in client coordinates.
    zel_mouse_event(top, WM_RBUTTONDOWN, 149, 79, MK_RBUTTON);
    zel_mouse_event(top, WM_RBUTTONUP, 149, 79, 0);
    zel_pump_messages(0);
    const auto got = rec.received();
    // A cursor question comes first, then the down and the up.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_RBUTTONDOWN));
    EXPECT_EQ(got[1].wParam, static_cast<WPARAM>(MK_RBUTTON));
    EXPECT_EQ(GET_X_LPARAM(got[1].lParam), 99);
    EXPECT_EQ(got[2].message, static_cast<UINT>(WM_RBUTTONUP));
}

TEST_F(WindowInput, ACapturingWindowGetsEveryMouseMessageInItsOwnCoordinates) {
    // set_capture returns the previous capture window, which is none here.
    EXPECT_EQ(zel_set_capture(video), nullptr);
    EXPECT_EQ(zel_get_capture(), video);
    // (5, 5) lies over plain, yet capture routes the message to video.
    EXPECT_EQ(zel_mouse_event(top, WM_MOUSEMOVE, 5, 5, MK_LBUTTON), video);
    EXPECT_EQ(zel_mouse_event(top, WM_LBUTTONUP, 10, 10, 0), video);
    zel_pump_messages(0);
    const auto got = rec.received();
    ASSERT_EQ(got.size(), 2u);  // no cursor questions while captured
    // Captured coordinates can be negative: 5 - 50 = -45 and 5 - 20 = -15.
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), -45);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), -15);
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_LBUTTONUP));
    zel_release_capture();
    EXPECT_EQ(zel_get_capture(), nullptr);
    // After release, routing goes by position again, so (5, 5) reaches plain.
    EXPECT_EQ(zel_mouse_event(top, WM_MOUSEMOVE, 5, 5, 0), plain);
    zel_pump_messages(0);
}

TEST_F(WindowInput, HiddenChildrenLetTheMouseThrough) {
    // Hiding video makes its area route to top.
    zel_show_window(video, 0);
    EXPECT_EQ(zel_mouse_event(top, WM_MOUSEMOVE, 60, 25, 0), top);
    zel_pump_messages(0);
}

}  // namespace
