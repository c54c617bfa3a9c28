// The UI thread's cost of showing one frame of a 2048 x 1536 camera in a 1024 x 768 host:
// the version check, composing the window tree and painting it into the window's screen
// image. The library's stretch of the frame into its preview window runs on the library's
// thread and is left out of the timing. The CPU column is the UI thread's own time; wall
// time also counts whatever else the machine runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <vector>

#include "platform/qt/MessagePump.h"
#include "platform/qt/WindowHost.h"

namespace {

void BM_HostOneCameraFrame(benchmark::State &state) {
    zel::qt::WindowHost host;
    host.resize(1024, 768);
    host.show();
    const HWND preview =
        zel_create_window_ex("ZelWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 1024, 768, host.window(), 1, nullptr);
    const int w = 2048, h = 1536, stride = w * 3;
    std::vector<uint8_t> picture(size_t(stride) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = &picture[size_t(y) * stride + size_t(x) * 3];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y);
        }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    QApplication::processEvents();
    HDC dc = zel_get_dc(preview);
    for (auto _ : state) {
        state.PauseTiming();
        zel_stretch_dib(dc, 0, 0, 1024, 768, 0, 0, w, h, picture.data(), &header, nullptr);
        state.ResumeTiming();
        // What the refresh timer does once the version has changed: a paint, synchronously.
        zel::qt::MessagePump::install().pumpNow();
        host.repaint();
    }
    zel_release_dc(preview, dc);
    if (host.shownVersion() != zel_window_version(host.window())) state.SkipWithError("the last frame was not shown");
}
BENCHMARK(BM_HostOneCameraFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
