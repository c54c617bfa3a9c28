// Device contexts: lines and pens, rectangles, background mode, stretched pictures, the
// composed picture of a window tree, and drawing from threads that do not own the window.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/platform/WindowTestSupport.h"

using namespace zel::win::test;

namespace {

const uint32_t kWhite = argb(255, 255, 255), kBlack = argb(0, 0, 0);

class WindowDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        window = zel_create_window(16, 8);
        dc = zel_get_dc(window);
    }
    void TearDown() override {
        zel_release_dc(window, dc);
        zel_destroy_window(window);
    }
    uint32_t at(int x, int y) { return pixelsOf(window)[y * 16 + x]; }
    HWND window = nullptr;
    HDC dc = nullptr;
};

TEST_F(WindowDrawing, LinesUseABlackOnePixelPenFromTheCurrentPositionAndLeaveOutTheEnd) {
    POINT previous{-1, -1};
    zel_move_to(dc, 1, 1, &previous);
    EXPECT_EQ(previous.x, 0);
    zel_line_to(dc, 1, 5);  // down
    zel_line_to(dc, 6, 5);  // right, from where the last line ended
    EXPECT_EQ(at(1, 1), kBlack);
    EXPECT_EQ(at(1, 4), kBlack);
    EXPECT_EQ(at(1, 5), kBlack);  // drawn by the second line
    EXPECT_EQ(at(5, 5), kBlack);
    EXPECT_EQ(at(6, 5), kWhite);  // the end point stays
    EXPECT_EQ(at(2, 4), kWhite);
    EXPECT_EQ(at(0, 1), kWhite);
}

TEST_F(WindowDrawing, TheRectangleOutlineOfFourLinesClosesAtItsStart) {
    // The camera library's outline: move to (X1, Y1), lines to (X1, Y2), (X2, Y2), (X2, Y1), (X1, Y1).
    zel_move_to(dc, 2, 1, nullptr);
    zel_line_to(dc, 2, 6);
    zel_line_to(dc, 10, 6);
    zel_line_to(dc, 10, 1);
    zel_line_to(dc, 2, 1);
    const auto px = pixelsOf(window);
    int black = 0;
    for (uint32_t p : px) black += p == kBlack;
    EXPECT_EQ(black, 2 * 8 + 2 * 5);  // the perimeter, each corner once
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 1}, {2, 6}, {10, 6}, {10, 1}, {6, 1}, {10, 3}})
        EXPECT_EQ(px[y * 16 + x], kBlack) << x << "," << y;
    EXPECT_EQ(px[3 * 16 + 5], kWhite);
}

TEST_F(WindowDrawing, PensOfOtherColoursAndWidths) {
    ASSERT_TRUE(zel_select_pen(dc, PS_SOLID, 3, RGB(255, 0, 0)));
    zel_move_to(dc, 2, 4, nullptr);
    zel_line_to(dc, 8, 4);
    EXPECT_EQ(at(2, 3), argb(255, 0, 0));
    EXPECT_EQ(at(7, 5), argb(255, 0, 0));
    EXPECT_EQ(at(4, 6), kWhite);
    EXPECT_FALSE(zel_select_pen(dc, 99, 1, 0));
}

TEST_F(WindowDrawing, BackgroundModeDecidesWhetherDashGapsArePainted) {
    ASSERT_TRUE(zel_select_pen(dc, PS_DOT, 1, RGB(0, 0, 255)));
    zel_set_bk_color(dc, RGB(255, 255, 0));
    EXPECT_EQ(zel_set_bk_mode(dc, TRANSPARENT), OPAQUE);
    zel_move_to(dc, 0, 1, nullptr);
    zel_line_to(dc, 12, 1);
    EXPECT_EQ(zel_set_bk_mode(dc, OPAQUE), TRANSPARENT);
    zel_move_to(dc, 0, 2, nullptr);
    zel_line_to(dc, 12, 2);
    // Dots of three pixels on, three off.
    EXPECT_EQ(at(0, 1), argb(0, 0, 255));
    EXPECT_EQ(at(3, 1), kWhite);
    EXPECT_EQ(at(6, 1), argb(0, 0, 255));
    EXPECT_EQ(at(3, 2), argb(255, 255, 0));
    EXPECT_EQ(at(2, 2), argb(0, 0, 255));
}

TEST_F(WindowDrawing, RectanglesAreClippedToTheWindow) {
    const RECT big{-5, -5, 3, 100}, frame{10, 2, 14, 6};
    zel_fill_rect(dc, &big, RGB(0, 255, 0));
    zel_frame_rect(dc, &frame, RGB(255, 0, 0));
    EXPECT_EQ(at(0, 7), argb(0, 255, 0));
    EXPECT_EQ(at(3, 0), kWhite);
    EXPECT_EQ(at(10, 2), argb(255, 0, 0));
    EXPECT_EQ(at(13, 5), argb(255, 0, 0));
    EXPECT_EQ(at(11, 3), kWhite);
    EXPECT_EQ(zel_get_pixel(dc, 13, 5), RGB(255, 0, 0));
    EXPECT_EQ(zel_get_pixel(dc, 16, 0), 0xFFFFFFFFu);
}

TEST_F(WindowDrawing, StretchesBottomUpTwentyFourBitPicturesIntoTheDestination) {
    // 2 x 2 picture, bottom-up: memory row 0 (red, green) is the bottom row; row 1 (blue, white) the top.
    const uint8_t bits[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}};
    BITMAPINFOHEADER h{40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0};
    EXPECT_EQ(zel_stretch_dib(dc, 4, 2, 4, 4, 0, 0, 2, 2, bits, &h, nullptr), 4);
    EXPECT_EQ(at(4, 2), argb(0, 0, 255));      // top-left: blue
    EXPECT_EQ(at(7, 3), argb(255, 255, 255));  // top-right: white
    EXPECT_EQ(at(5, 5), argb(255, 0, 0));      // bottom-left: red
    EXPECT_EQ(at(6, 4), argb(0, 255, 0));      // bottom-right: green
    EXPECT_EQ(at(8, 2), kWhite);               // outside the destination
    // A negative height describes a top-down picture.
    h.biHeight = -2;
    zel_stretch_dib(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &h, nullptr);
    EXPECT_EQ(at(0, 0), argb(255, 0, 0));
}

TEST_F(WindowDrawing, EightBitPicturesUseAGreyRampOrTheGivenPalette) {
    const uint8_t bits[4] = {0x40, 0xC0, 0, 0};
    BITMAPINFOHEADER h{40, 2, 1, 1, 8, 0, 4, 0, 0, 256, 256};
    zel_stretch_dib(dc, 0, 0, 2, 1, 0, 0, 2, 1, bits, &h, nullptr);
    EXPECT_EQ(at(0, 0), argb(0x40, 0x40, 0x40));
    EXPECT_EQ(at(1, 0), argb(0xC0, 0xC0, 0xC0));
    RGBQUAD palette[256] = {};
    palette[0xC0] = RGBQUAD{10, 20, 30, 0};
    zel_stretch_dib(dc, 0, 1, 2, 1, 0, 0, 2, 1, bits, &h, palette);
    EXPECT_EQ(at(1, 1), argb(30, 20, 10));
}

TEST_F(WindowDrawing, PicturesItCannotDrawAreRefused) {
    const uint8_t bits[16] = {};
    BITMAPINFOHEADER h{40, 2, 2, 1, 16, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(zel_stretch_dib(dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, &h, nullptr), 0);  // 16-bit
    h.biBitCount = 24;
    EXPECT_EQ(zel_stretch_dib(dc, 0, 0, 4, 4, 0, 0, 3, 2, bits, &h, nullptr), 0);  // source too wide
    EXPECT_EQ(zel_stretch_dib(dc, 0, 0, 4, 4, 0, 0, 2, 2, nullptr, &h, nullptr), 0);
    EXPECT_EQ(pixelsOf(window), std::vector<uint32_t>(16 * 8, kWhite));
}

TEST(WindowComposition, ChildrenCoverTheirParentClippedToIt) {
    ZELWNDCLASS red{0, nullptr, 0, RGB(255, 0, 0), "RedChild"}, blue{0, nullptr, 0, RGB(0, 0, 255), "BlueChild"};
    zel_register_class(&red);
    zel_register_class(&blue);
    HWND top = zel_create_window(10, 10);
    HWND a = zel_create_window_ex("RedChild", "", WS_CHILD | WS_VISIBLE, 2, 2, 4, 4, top, 0, nullptr);
    HWND inner = zel_create_window_ex("BlueChild", "", WS_CHILD | WS_VISIBLE, 2, 2, 10, 10, a, 0, nullptr);
    HWND b = zel_create_window_ex("BlueChild", "", WS_CHILD | WS_VISIBLE, 8, 8, 5, 5, top, 0, nullptr);
    (void)b;
    const auto px = pixelsOf(top);
    EXPECT_EQ(px[0], kWhite);
    EXPECT_EQ(px[2 * 10 + 2], argb(255, 0, 0));
    EXPECT_EQ(px[4 * 10 + 4], argb(0, 0, 255));  // grandchild inside its parent
    EXPECT_EQ(px[6 * 10 + 6], kWhite);           // grandchild cut off at its parent's edge
    EXPECT_EQ(px[9 * 10 + 9], argb(0, 0, 255));  // child cut off at the window's edge
    // A caller's buffer larger than the window gets 0 outside it, smaller gets the corner.
    std::vector<uint32_t> big(12 * 12, 7);
    ASSERT_TRUE(zel_window_pixels(top, big.data(), 12, 12));
    EXPECT_EQ(big[11], 0u);
    EXPECT_EQ(big[2 * 12 + 2], argb(255, 0, 0));
    uint32_t one = 0;
    ASSERT_TRUE(zel_window_pixels(inner, &one, 1, 1));
    EXPECT_EQ(one, argb(0, 0, 255));
    zel_destroy_window(top);
    EXPECT_FALSE(zel_window_pixels(top, big.data(), 12, 12));
}

// The capture library's pattern: its capture thread places and draws the picture window
// that the user-interface thread owns, while that thread waits for the capture thread to end.
TEST(WindowAcrossThreads, PlacingAndDrawingFromAnotherThreadNeverWaitsForTheOwner) {
    Recorder rec;
    HWND top = zel_create_window(64, 48);
    HWND video =
        zel_create_window_ex(recordingClass("RecordingVideo"), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 0, &rec);
    zel_pump_messages(0);
    rec.clear();
    std::thread capture([top, video] {
        const uint8_t bits[4] = {0, 0, 255, 0};  // one red pixel
        const BITMAPINFOHEADER h{40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0};
        for (int frame = 0; frame < 20; ++frame) {
            zel_move_window(video, 4, 2, 32 + frame, 24, 1);
            HDC dc = zel_get_dc(video);
            zel_stretch_dib(dc, 0, 0, 32 + frame, 24, 0, 0, 1, 1, bits, &h, nullptr);
            zel_release_dc(video, dc);
            zel_invalidate_rect(video, nullptr, 1);
            int rect[4];
            zel_client_rect(top, rect);
        }
    });
    capture.join();  // the owner waits here without pumping
    const auto px = pixelsOf(top);
    EXPECT_EQ(px[2 * 64 + 4], argb(255, 0, 0));
    EXPECT_EQ(px[2 * 64 + 3], kWhite);
    // The owner hears of the moves and sizes afterwards, on its own thread.
    zel_pump_messages(0);
    const auto got = rec.received();
    ASSERT_FALSE(got.empty());
    for (const Received &r : got) EXPECT_EQ(r.thread, std::this_thread::get_id());
    EXPECT_EQ(got.front().message, static_cast<UINT>(WM_MOVE));
    int sizes = 0;
    for (const Received &r : got) sizes += r.message == WM_SIZE;
    EXPECT_EQ(sizes, 20);
    zel_destroy_window(top);
}

TEST(WindowAcrossThreads, StreamingDrawsWhileTheOwnerPaintsAndReadsThePicture) {
    HWND top = zel_create_window(40, 30);
    HWND video = zel_create_window_ex("ZelWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, top, 0, nullptr);
    std::atomic<bool> stop{false};
    std::thread stream([&] {
        std::vector<uint8_t> bits(40 * 3 * 30);
        const BITMAPINFOHEADER h{40, 40, 30, 1, 24, 0, 0, 0, 0, 0, 0};
        HDC dc = zel_get_dc(video);
        zel_set_bk_mode(dc, TRANSPARENT);
        for (uint8_t n = 0; !stop; ++n) {
            std::fill(bits.begin(), bits.end(), n);
            zel_stretch_dib(dc, 0, 0, 40, 30, 0, 0, 40, 30, bits.data(), &h, nullptr);
            zel_move_to(dc, 1, 1, nullptr);
            zel_line_to(dc, 30, 20);
            zel_invalidate_rect(video, nullptr, 0);
        }
        zel_release_dc(video, dc);
    });
    for (int i = 0; i < 200; ++i) {
        zel_pump_messages(0);
        const auto px = pixelsOf(top);
        // Every stretch fills the whole window, so a picture is never half old, half new
        // within one row.
        const uint32_t left = px[29 * 40], right = px[29 * 40 + 39];
        EXPECT_EQ(left, right);
    }
    stop = true;
    stream.join();
    zel_destroy_window(top);
}

}  // namespace
