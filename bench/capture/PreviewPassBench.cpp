// One preview pass of a 2048 x 1536 YUY2 frame as the capture library runs it: load turned
// by a quarter, convert to 24-bit, place into a 1024 x 768 caller's window and draw the
// fitted picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "capture/FramePlacement.h"
#include "capture/DibImage.h"
#include "capture/Yuy2ToBgr.h"
#include "zel/window.h"

namespace {

void PreviewPass(benchmark::State &state) {
    const int width = 2048, height = 1536;
    std::vector<uint8_t> frame(size_t(width) * height * 2);
    // Bits 24 to 31 of each index times the odd constant fill the frame with varied bytes, without
    // the cost of a random generator.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 2654435761u >> 24);
    zel::capture::BitmapInfoHeader format;
    format.width = width;
    format.height = height;
    format.bitCount = 16;
    format.sizeImage = uint32_t(frame.size());
    HWND parent = zel_create_window(1024, 768);
    // The child starts with zero size; each pass sizes and places it through zel_move_window, as
    // the library does.
    HWND child = zel_create_window_ex("ZelWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, 0, nullptr);
    HDC dc = zel_get_dc(child);
    std::vector<uint8_t> bgr;
    zel::capture::DibImage working;
    for (auto _ : state) {
        // The dimensions are read back after the load because the quarter turn swaps width and
        // height.
        working.load(frame, format, 90);
        const int w = working.width(), h = working.height();
        const size_t stride = zel::capture::DibImage::stride(w, 24);
        // After the first pass the vector keeps its capacity, so later passes do not allocate.
        bgr.resize(stride * size_t(h));
        // Source row y goes to row h - 1 - y, so the rows are stored bottom row first, as the
        // positive biHeight below tells the draw.
        for (int y = 0; y < h; ++y)
            zel::capture::yuy2ToBgr(w, 1, working.bits() + size_t(y) * working.stride(),
                                    bgr.data() + size_t(h - 1 - y) * stride);
        const auto p = zel::capture::placeFrame(1024, 768, w, h, 1.0, 768.0 / h, 0, 0);
        zel_move_window(child, p.x, p.y, p.width, p.height, 1);
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 24;
        benchmark::DoNotOptimize(
            zel_stretch_dib(dc, 0, 0, p.width, p.height, 0, 0, w, h, bgr.data(), &header, nullptr));
    }
    zel_release_dc(child, dc);
    zel_destroy_window(parent);
}
BENCHMARK(PreviewPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
