// A selection grab of a 2048 x 1536 frame to a JPEG file through the exports (simulated UVC
// camera), against a bare libjpeg-turbo encode of the whole frame's picture to a file with
// the converter's settings (quality 90, 4:2:0).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>  // after cstdio, which it needs

#include "Capture.h"
#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimulatedDevices.h"
#include "zel/window.h"

namespace {

namespace fs = std::filesystem;

struct Camera {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(CAPTURE_BMP_BUFFER_BYTES);
    CaptureContext context{};
    fs::path folder = fs::temp_directory_path() / ("zel-jpeg-bench-" + std::to_string(getpid()));
    bool ready = false;

    Camera() {
        setenv("ZEL_UDEV", "0", 1);
        fs::create_directories(folder);
        fs::current_path(folder);
        auto e = zel::dev::DeviceEntry::defaults(zel::dev::DeviceEntry::Model::Uvc, "uvc");
        zel::sim::attachDevice(e);
        context.requestedWidth = 2048;
        context.requestedHeight = 1536;
        context.bmpBuffer = buffer.data();
        if (!(Initialize(zel_create_window(1024, 768), nullptr, &context, nullptr) & 0xFF)) return;
        RotateNature();
        SetSlelectedArea(24, 18, 2000, 1500);
        for (int i = 0; i < 200 && !ready; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ready = (GetRawFrameBySelect(&context) & 0xFF) && context.bmpBytes == 2000 * 1500 * 3 + 54;
        }
    }
    ~Camera() {
        Uninitialize();
        fs::remove_all(folder);
    }
};

Camera &camera() {
    static Camera c;
    return c;
}

void SelectionGrabToJpeg(benchmark::State &state) {
    Camera &c = camera();
    if (!c.ready) return state.SkipWithError("no camera");
    const std::string path = (c.folder / "grab.jpg").string();
    for (auto _ : state)
        if (!(GetRgbFrameBySelectToJpeg(&c.context, path.c_str()) & 0xFF)) return state.SkipWithError("grab failed");
}
BENCHMARK(SelectionGrabToJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareEncode(benchmark::State &state) {
    Camera &c = camera();
    if (!c.ready || !(GetRawFrame(&c.context) & 0xFF)) return state.SkipWithError("no camera");
    const int width = 2048, height = 1536;
    const uint8_t *pixels = c.buffer.data() + 54;  // bottom row first
    const std::string path = (c.folder / "bare.jpg").string();
    for (auto _ : state) {
        FILE *out = std::fopen(path.c_str(), "wb");
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, out);
        info.image_width = width;
        info.image_height = height;
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(pixels + size_t(height - 1 - info.next_scanline) * width * 3);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(out);
    }
}
BENCHMARK(BareEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
