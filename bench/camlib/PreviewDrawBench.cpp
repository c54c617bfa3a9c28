// Drawing one processed 2048 x 1536 picture into a 1024 x 768 preview of a window of the
// window layer, as the streaming thread does after each frame (CameraDevice::drawPreview:
// the stretch into the window's device context at the preview rectangle, then the snap or
// page outline). Goal: at most 2.5 ms per frame on one core. ZEL_SCALAR=1 draws with the
// window layer's plain reference stretch.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "camlib/CameraDevice.h"
#include "zel/window.h"

using namespace zel::camlib;

namespace {

constexpr int kWidth = 2048, kHeight = 1536, kPreviewWidth = 1024, kPreviewHeight = 768;
enum class Outline { None, Page, Snap };

struct RandomFill {
    std::mt19937 random{5};
    size_t bytes;
};
// The frame callback is handed the live picture: it is filled with random bytes.
void fillRandom(BYTE *picture, uintptr_t, void *context) {
    auto *fill = static_cast<RandomFill *>(context);
    for (size_t i = 0; i < fill->bytes; ++i) picture[i] = uint8_t(fill->random());
}

// colorMode 0 draws the 24-bit picture, 3 the 8-bit grey one.
void drawPreview(benchmark::State &state, int colorMode, Outline outline) {
    auto owned = std::make_unique<CameraDevice>(5, 0);  // tens of megabytes of tables
    CameraDevice &device = *owned;
    CapInfo info{};
    info.width = kWidth;
    info.height = kHeight;
    if (device.initialise(&info) != XQ_OK) return state.SkipWithError("initialise failed");
    HWND window = zel_create_window(kPreviewWidth, kPreviewHeight);
    device.setColorMode(colorMode);
    device.setVideoSize(kPreviewWidth, kPreviewHeight);
    const int bits = device.preview().bitsPerPixel;
    device.prepareDrawing(kWidth, kHeight, bits, window);
    RandomFill fill;
    fill.bytes = size_t(kWidth) * kHeight * size_t(bits / 8);
    std::vector<uint8_t> raw(size_t(kWidth) * kHeight);
    device.setFrameCallback(fillRandom, &fill);
    device.processFrame(raw.data(), kWidth, kHeight);
    device.setFrameCallback(nullptr, nullptr);
    device.setShowPageRect(outline == Outline::Page);
    device.setShowSnapRect(outline == Outline::Snap);
    device.setPageRect({100, 80, 1948, 1456});
    device.setSnapRect({300, 200, 1700, 1300});
    for (auto _ : state) device.drawPreview(kWidth, kHeight);
    // The outline landed in the window: its top-left corner is black.
    if (outline == Outline::Page && zel_get_pixel(device.preview().drawDc, 50, 40) != 0)
        state.SkipWithError("no outline drawn");
    device.release();
    zel_destroy_window(window);
}

}  // namespace

BENCHMARK_CAPTURE(drawPreview, rgb_page, 0, Outline::Page)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPreview, rgb_snap, 0, Outline::Snap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPreview, rgb_none, 0, Outline::None)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPreview, gray_page, 3, Outline::Page)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
