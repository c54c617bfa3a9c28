// A simulated UVC camera's live picture in the Qt host, through the capture library's
// public interface, and a mouse drag in the widget that moves the selection box.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <vector>

#include "Capture.h"
#include "WidgetTestSupport.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/DeviceTable.h"
#include "platform/qt/WindowHost.h"
#include "platform/sim/SimulatedDevices.h"

namespace {

using zel::test::waitUntil;

uint32_t u32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A BMP file image (24-bit) in the context's buffer, read by top-down rows.
struct Bmp {
    std::vector<uint8_t> bytes;
    int width() const { return int(u32(bytes.data() + 18)); }
    int height() const { return int(int32_t(u32(bytes.data() + 22))); }
    const uint8_t *pixel(int x, int y) const {
        const int stride = (width() * 3 + 3) & ~3;
        const int row = height() > 0 ? height() - 1 - y : y;
        return bytes.data() + u32(bytes.data() + 10) + size_t(row) * stride + size_t(x) * 3;
    }
};

class LivePreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEL_UDEV", "0", 1);  // only the simulated camera
        zel::dev::DeviceManager::instance().clear();
        // A noise-free camera: every frame is the same picture.
        auto camera = zel::dev::DeviceEntry::defaults(zel::dev::DeviceEntry::Model::Uvc, "uvc");
        camera.noise = 0;
        zel::sim::attachDevice(camera);
        host_.resize(640, 480);
        host_.show();
        buffer_.assign(9439232, 0);
        context_.requestedWidth = 320;
        context_.requestedHeight = 240;
        context_.bmpBuffer = buffer_.data();
        ASSERT_TRUE(Initialize(host_.window(), nullptr, &context_, nullptr) & 0xFF);
        StartView();
        RotateNature();  // upright: the frame fills the 4:3 widget
    }
    void TearDown() override {
        Uninitialize();
        zel::dev::DeviceManager::instance().clear();
    }
    Bmp grab(bool selection) {
        const bool ok = (selection ? GetRawFrameBySelect(&context_) : GetRawFrame(&context_)) & 0xFF;
        if (!ok) return {};
        return {std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + context_.bmpBytes)};
    }
    // Whether the selection grab shows the frame's pixels from (x, y) on.
    bool selectionAt(const Bmp &selection, const Bmp &frame, int x, int y) {
        for (int sy = 0; sy < selection.height(); sy += 3)
            for (int sx = 0; sx < selection.width(); sx += 3)
                if (!std::equal(selection.pixel(sx, sy), selection.pixel(sx, sy) + 3, frame.pixel(x + sx, y + sy)))
                    return false;
        return true;
    }

    zel::qt::WindowHost host_;
    std::vector<uint8_t> buffer_;
    CaptureContext context_{};
};

TEST_F(LivePreviewTest, TheLivePictureAppearsAndADragMovesTheSelectionBox) {
    // The camera's page: neither the window's white nor black, and not one flat colour.
    ASSERT_TRUE(waitUntil([&] {
        const QImage shown = host_.grab().toImage();
        int grey = 0;
        for (int y = 40; y < 440; y += 40)
            for (int x = 40; x < 600; x += 40) {
                const QRgb p = shown.pixel(x, y);
                if (p != qRgb(255, 255, 255) && p != qRgb(0, 0, 0)) ++grey;
            }
        return grey > 100;
    }));

    // A 100 x 80 box at (20, 30) of the 320 x 240 frame, shown twice as large.
    ASSERT_TRUE(SetSlelectedArea(20, 30, 100, 80) & 0xFF);
    ASSERT_TRUE(waitUntil([&] { return grab(true).bytes.size() > 54 && grab(true).width() == 100; }));
    const Bmp frame = grab(false);
    ASSERT_EQ(frame.width(), 320);
    EXPECT_TRUE(selectionAt(grab(true), frame, 20, 30));

    // Drag its inside 60, 40 window pixels right and down: 30, 20 frame pixels.
    zel::test::drag(&host_, QPoint(140, 140), QPoint(200, 180));
    ASSERT_TRUE(waitUntil([&] { return selectionAt(grab(true), frame, 50, 50); }));
    const Bmp moved = grab(true);
    EXPECT_EQ(moved.width(), 100);
    EXPECT_EQ(moved.height(), 80);
}

}  // namespace
