// The selection box from outside: mouse messages sent to the preview window, the box read
// back through selection grabs (a 320 x 240 frame shown 640 x 480, so window pixels are
// twice frame pixels).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "Capture.h"
#include "CaptureTestSupport.h"
#include "tests/support/Wait.h"
#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimulatedDevices.h"
#include "zel/window.h"

namespace {

using namespace zel::capture::test;

class SelectionBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEL_UDEV", "0", 1);
        zel::dev::DeviceManager::instance().clear();
        zel::sim::attachDevice(steadyCamera());
        parent_ = zel_create_window(640, 480);
        buffer_.assign(CAPTURE_BMP_BUFFER_BYTES, 0);
        context_.requestedWidth = 320;
        context_.requestedHeight = 240;
        context_.bmpBuffer = buffer_.data();
        ASSERT_TRUE(Initialize(parent_, nullptr, &context_, nullptr) & 0xFF);
        RotateNature();
        preview_ = zel_find_child(parent_, "MFCVideoWndCtrl");
        ASSERT_TRUE(zel::test::pumpUntil([&] {
            int r[4];
            zel_window_rect(preview_, r);
            return r[2] - r[0] == 640 && size() == std::pair(320, 240);
        }));
    }
    void TearDown() override {
        Uninitialize();
        if (parent_) zel_destroy_window(parent_);
        zel::dev::DeviceManager::instance().clear();
    }
    // The first frame places the default box; an area applied after it has been processed,
    // then cancelled, leaves none for good (the scale stays).
    void clearBox() {
        ASSERT_TRUE(SetSlelectedArea(10, 10, 20, 20) & 0xFF);
        ASSERT_TRUE(zel::test::pumpUntil([&] { return size() == std::pair(20, 20); }));
        ASSERT_TRUE(CancelSelected() & 0xFF);
    }
    // Width and height of the selection grab.
    std::pair<int, int> size() {
        if (!(GetRawFrameBySelect(&context_) & 0xFF)) return {0, 0};
        return {int(u32(buffer_.data() + 18)), int(u32(buffer_.data() + 22))};
    }
    void send(unsigned message, int x, int y, uintptr_t keys = 0) {
        zel_send_message(preview_, message, keys, intptr_t(uint32_t(x) | uint32_t(y) << 16));
    }
    void drag(int x0, int y0, int x1, int y1) {
        send(WM_LBUTTONDOWN, x0, y0, MK_LBUTTON);
        send(WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2, MK_LBUTTON);
        send(WM_MOUSEMOVE, x1, y1, MK_LBUTTON);
        send(WM_LBUTTONUP, x1, y1);
    }

    HWND parent_ = nullptr, preview_ = nullptr;
    std::vector<uint8_t> buffer_;
    CaptureContext context_{};
};

TEST_F(SelectionBoxTest, EveryNewScalePlacesTheRequestedArea) {
    ASSERT_TRUE(SetSlelectedArea(20, 30, 100, 80) & 0xFF);
    ASSERT_TRUE(zel::test::pumpUntil([&] { return size() == std::pair(100, 80); }));
    // Half the window height halves the scale; the box is placed anew, so it still holds
    // the same 100 x 80 frame pixels (kept, it would cover 200 x 160 of them).
    zel_move_window(parent_, 0, 0, 320, 240, 1);
    EXPECT_TRUE(zel::test::pumpUntil([&] {
        int r[4];
        zel_window_rect(preview_, r);
        return r[2] - r[0] == 320 && size() == std::pair(100, 80);
    }));
}

TEST_F(SelectionBoxTest, BoxesAppearMoveResizeAndLock) {
    clearBox();
    // A right click clears the lock also when no box is shown.
    LockSelectBox();
    send(WM_RBUTTONDOWN, 0, 0, MK_RBUTTON);
    // A new box starts one pixel right of and below the press: (101, 101)-(301, 201).
    drag(100, 100, 301, 201);
    EXPECT_EQ(size(), std::pair(100, 50));
    // With a box shown, a press outside it does nothing.
    drag(400, 300, 600, 460);
    EXPECT_EQ(size(), std::pair(100, 50));
    // Resizing by the bottom-right handle.
    drag(299, 199, 339, 239);
    EXPECT_EQ(size(), std::pair(120, 70));
    // Locked, the same handle moves the box without resizing it.
    LockSelectBox();
    drag(339, 239, 369, 259);
    EXPECT_EQ(size(), std::pair(120, 70));
    // Moving by the inside.
    UnLockSelectBox();
    drag(200, 150, 100, 150);
    EXPECT_EQ(size(), std::pair(120, 70));

    // A right click removes the box and the lock; the same press then starts a new box.
    LockSelectBox();
    send(WM_RBUTTONDOWN, 0, 0, MK_RBUTTON);
    EXPECT_EQ(size(), std::pair(320, 240));
    drag(400, 300, 601, 461);
    EXPECT_EQ(size(), std::pair(100, 80));
    drag(599, 459, 619, 469);  // not locked any more: resized
    EXPECT_EQ(size(), std::pair(110, 85));
}

TEST_F(SelectionBoxTest, ZoomKeepsTheBoxAndDoubleClickBringsTheAreaBack) {
    ASSERT_TRUE(SetSlelectedArea(20, 30, 100, 80) & 0xFF);
    ASSERT_TRUE(zel::test::pumpUntil([&] { return size() == std::pair(100, 80); }));
    ZoomVideo(2);
    EXPECT_TRUE(zel::test::pumpUntil([&] { return std::abs(size().first - 100) <= 1; }));
    ZoomVideo(1);
    EXPECT_TRUE(zel::test::pumpUntil([&] { return size() == std::pair(100, 80); }));

    EXPECT_TRUE(CancelSelected() & 0xFF);
    EXPECT_EQ(size(), std::pair(320, 240));
    send(WM_LBUTTONDBLCLK, 5, 5, MK_LBUTTON);
    EXPECT_EQ(size(), std::pair(100, 80));
}

TEST_F(SelectionBoxTest, MoveModeShiftsThePictureInsteadOfDrawing) {
    clearBox();
    zel_send_message(preview_, WM_COMMAND, 32773, 0);
    drag(100, 100, 140, 120);
    EXPECT_EQ(size(), std::pair(320, 240));  // no box
    EXPECT_EQ(zel_window_cursor(preview_), 2003);
    zel_send_message(preview_, WM_COMMAND, 32773, 0);
    drag(100, 100, 301, 201);
    EXPECT_EQ(size(), std::pair(100, 50));
}

}  // namespace

namespace {

TEST_F(SelectionBoxTest, TheBoxTurnsWithThePicture) {
    ASSERT_TRUE(SetSlelectedArea(20, 30, 100, 80) & 0xFF);
    ASSERT_TRUE(zel::test::pumpUntil([&] { return size() == std::pair(100, 80); }));
    const std::vector<uint8_t> before(buffer_.begin(), buffer_.begin() + context_.bmpBytes);
    RotationVideo(0);  // the same part of the page, turned: 80 x 100
    EXPECT_TRUE(zel::test::pumpUntil([&] { return size() == std::pair(80, 100); }));
    RotationVideo(1);
    EXPECT_TRUE(zel::test::pumpUntil([&] { return size() == std::pair(100, 80); }));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), buffer_.begin()));
}

}  // namespace
