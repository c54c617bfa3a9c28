// Invalidation, painting and background erasure.
#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/WindowTestSupport.h"

using namespace zel::win::test;

namespace {

// Each test gets a visible 20 x 10 top-level window of a recording class with a green background,
// so pixels a test never paints still read as green. The Recorder goes in as creation data, which
// is how Recorder::procedure finds it for later messages.
class WindowPaint : public ::testing::Test {
protected:
    void SetUp() override {
        window = zel_create_window_ex(recordingClass("RecordingPaint", 0, IDC_ARROW, RGB(0, 128, 0)), "", WS_VISIBLE, 0,
                                      0, 20, 10, nullptr, 0, &rec);
        zel_pump_messages(0);  // the first paint of a new window
        // Clearing after the pump keeps creation and first-paint messages out of every test's
        // expectations.
        rec.clear();
    }
    void TearDown() override { zel_destroy_window(window); }
    Recorder rec;
    HWND window = nullptr;
};

// Invalidation only marks the box; nothing reaches the procedure until the pump dispatches one
// WM_PAINT.
TEST_F(WindowPaint, InvalidatingAPartPaintsItsBoxOnceAtTheNextPump) {
    PAINTSTRUCT seen{};
    rec.handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        zel_begin_paint(w, &seen);
        // Painting is clipped to the area to repaint.
        const RECT all{0, 0, 20, 10};
        // Only the invalid box takes the red: px[3 * 20 + 2] is row 3, column 2, inside it. Column
        // 5 stays green because right edges are exclusive.
        zel_fill_rect(seen.hdc, &all, RGB(255, 0, 0));
        zel_end_paint(w, &seen);
        return 0;
    };
    const RECT part{2, 3, 5, 6};
    // The last argument 0 asks for no erasure, so no WM_ERASEBKGND is expected and fErase stays
    // false.
    zel_invalidate_rect(window, &part, 0);
    RECT update{};
    EXPECT_TRUE(zel_get_update_rect(window, &update));
    EXPECT_TRUE(rec.received().empty());
    EXPECT_EQ(zel_pump_messages(0), 1);
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WM_PAINT}));  // no erasure asked
    EXPECT_EQ(seen.rcPaint.left, 2);
    EXPECT_EQ(seen.rcPaint.bottom, 6);
    EXPECT_FALSE(seen.fErase);
    // Begin and end paint leave the update area empty, so a later pump has nothing to paint.
    EXPECT_FALSE(zel_get_update_rect(window, &update));
    const auto px = pixelsOf(window);
    EXPECT_EQ(px[3 * 20 + 2], argb(255, 0, 0));
    EXPECT_EQ(px[3 * 20 + 5], argb(0, 128, 0));
    EXPECT_EQ(px[0], argb(0, 128, 0));
}

// No handler is set, so the default procedure answers both messages. WM_ERASEBKGND is logged after
// WM_PAINT because it arrives while the paint is being handled, before any drawing.
TEST_F(WindowPaint, ErasureComesBeforePaintingAndTheDefaultFillsTheClassBackground) {
    HDC dc = zel_get_dc(window);
    const RECT all{0, 0, 20, 10};
    zel_fill_rect(dc, &all, RGB(9, 9, 9));
    zel_release_dc(window, dc);
    zel_invalidate_rect(window, nullptr, 1);
    zel_pump_messages(0);
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // Pixel 199 is the last one (row 9, column 19), overwritten from 9,9,9 by the class green.
    EXPECT_EQ(pixelsOf(window)[199], argb(0, 128, 0));
}

TEST_F(WindowPaint, AWindowThatReportsErasureDoneKeepsItsPicture) {
    PAINTSTRUCT seen{};
    rec.handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Returning 1 reports the erasure done, so the painter sees fErase false and the earlier
        // pixel survives.
        if (m == WM_ERASEBKGND) return 1;  // as the video window: nothing drawn, reported done
        if (m == WM_PAINT) {
            zel_begin_paint(w, &seen);
            zel_end_paint(w, &seen);
            return 0;
        }
        return std::nullopt;
    };
    HDC dc = zel_get_dc(window);
    zel_set_pixel(dc, 1, 1, RGB(1, 2, 3));
    zel_release_dc(window, dc);
    // The capture library's whole-window invalidation: a big square minus an empty region.
    HRGN big = zel_create_rect_rgn(0, 0, 4048, 4048), none = zel_create_rect_rgn(0, 0, 0, 0);
    HRGN region = zel_create_rect_rgn(0, 0, 0, 0);
    zel_combine_rgn(region, big, none, RGN_DIFF);
    zel_invalidate_rgn(window, region, 1);
    zel_pump_messages(0);
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_FALSE(seen.fErase);
    EXPECT_EQ(seen.rcPaint.right, 20);  // clipped to the window
    EXPECT_EQ(seen.rcPaint.bottom, 10);
    // Index 21 is row 1, column 1 in a 20-pixel row, where the pixel was set.
    EXPECT_EQ(pixelsOf(window)[21], argb(1, 2, 3));
    for (HRGN r : {big, none, region}) zel_delete_rgn(r);
}

// An erase handler returning 0 reports nothing erased, so fErase tells the painter to do it.
TEST_F(WindowPaint, EraseReportedUndoneLeavesItToThePainter) {
    PAINTSTRUCT seen{};
    rec.handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ERASEBKGND) return 0;
        if (m == WM_PAINT) {
            zel_begin_paint(w, &seen);
            zel_end_paint(w, &seen);
            return 0;
        }
        return std::nullopt;
    };
    zel_invalidate_rect(window, nullptr, 1);
    zel_pump_messages(0);
    EXPECT_TRUE(seen.fErase);
}

// With nothing invalid, update sends nothing. After an invalidation it sends WM_PAINT at once,
// leaving the pump nothing to dispatch.
TEST_F(WindowPaint, UpdateWindowPaintsAtOnceAndOnlyWhenNeeded) {
    zel_update_window(window);
    EXPECT_TRUE(rec.received().empty());
    zel_invalidate_rect(window, nullptr, 0);
    zel_update_window(window);
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WM_PAINT}));
    EXPECT_EQ(zel_pump_messages(0), 0);
}

// The handler never calls begin-paint, yet the second pump finds nothing, so the update is cleared
// anyway.
TEST_F(WindowPaint, APaintThatIgnoresTheMessageDoesNotComeBackForever) {
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT) return 0;  // no begin-paint
        return std::nullopt;
    };
    zel_invalidate_rect(window, nullptr, 0);
    EXPECT_EQ(zel_pump_messages(0), 1);
    EXPECT_EQ(zel_pump_messages(0), 0);
}

// Validating columns 0..10 of the 20-wide area leaves 10..20, whose box starts at 10. A null
// rectangle validates everything.
TEST_F(WindowPaint, ValidatingRemovesAreasFromTheUpdate) {
    zel_invalidate_rect(window, nullptr, 0);
    const RECT left{0, 0, 10, 10};
    zel_validate_rect(window, &left);
    RECT update{};
    ASSERT_TRUE(zel_get_update_rect(window, &update));
    EXPECT_EQ(update.left, 10);
    zel_validate_rect(window, nullptr);
    EXPECT_FALSE(zel_get_update_rect(window, &update));
    EXPECT_EQ(zel_pump_messages(0), 0);
}

TEST_F(WindowPaint, InvalidationFromAnotherThreadWakesTheOwner) {
    std::thread other([w = window] { zel_invalidate_rect(w, nullptr, 0); });
    // The test relies on -1 waiting until the other thread's invalidation wakes the owner. With 0
    // the pump could return before that thread runs.
    EXPECT_EQ(zel_pump_messages(-1), 1);
    other.join();
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WM_PAINT}));
}

}  // namespace
