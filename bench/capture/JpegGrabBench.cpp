// A selection grab of about 2000 x 1500 pixels out of a 2048 x 1536 YUY2 frame to a JPEG file
// through the exports (simulated UVC camera), beside a bare libjpeg-turbo encode of the very
// picture the grab stored, to a file with the converter's settings (quality 90, 4:2:0). The
// grab runs with the library's default quarter turn (a 1496 x 2000 selection of the turned
// frame) and without a turn (2000 x 1500).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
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
    bool connected = false;
    bool turned = true;  // the library starts with a quarter turn

    Camera() {
        setenv("ZEL_UDEV", "0", 1);
        fs::create_directories(folder);
        fs::current_path(folder);
        auto e = zel::dev::DeviceEntry::defaults(zel::dev::DeviceEntry::Model::Uvc, "uvc");
        zel::sim::attachDevice(e);
        context.requestedWidth = 2048;
        context.requestedHeight = 1536;
        context.bmpBuffer = buffer.data();
        connected = Initialize(zel_create_window(1024, 768), nullptr, &context, nullptr) & 0xFF;
    }
    ~Camera() {
        Uninitialize();
        fs::remove_all(folder);
    }
    // Turns the picture as asked and selects 1496 x 2000 of the turned picture, or 2000 x
    // 1500 of the upright one; true once a grab gives a selection of that size.
    bool orient(bool turn) {
        if (!connected) return false;
        if (turn != turned) {
            if (turn) RotationVideo(0);
            else RotateNature();
            turned = turn;
        }
        // The turned frame shows at 3/8 of its size: a selection of whole window pixels is
        // a multiple of 8 frame pixels there.
        const int width = turn ? 1496 : 2000, height = turn ? 2000 : 1500;
        if (turn) SetSlelectedArea(16, 24, width, height);
        else SetSlelectedArea(24, 18, width, height);
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if ((GetRawFrameBySelect(&context) & 0xFF) && context.bmpBytes == width * height * 3 + 54 &&
                readLe32(buffer.data() + 18) == width)
                return true;
        }
        return false;
    }
    static int32_t readLe32(const uint8_t *p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
};

// Closed before main returns: the capture library's helper libraries keep state that the
// exit handlers destroy.
std::unique_ptr<Camera> gCamera;
Camera &camera() {
    if (!gCamera) gCamera = std::make_unique<Camera>();
    return *gCamera;
}

void SelectionGrabToJpeg(benchmark::State &state) {
    Camera &c = camera();
    if (!c.orient(state.range(0) != 0)) return state.SkipWithError("no camera");
    const std::string path = (c.folder / "grab.jpg").string();
    for (auto _ : state)
        if (!(GetRgbFrameBySelectToJpeg(&c.context, path.c_str()) & 0xFF)) return state.SkipWithError("grab failed");
}

// The encode alone of a picture stored bottom row first without row padding (widths of
// 1496 and 2000), with the converter's settings.
bool bareEncode(const std::string &path, const uint8_t *picture, int width, int height) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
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
        JSAMPROW row = const_cast<JSAMPROW>(picture + size_t(height - 1 - info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

// The picture a selection grab of the current orientation stored.
struct StoredPicture {
    int width, height;
    std::vector<uint8_t> pixels;
};
StoredPicture storedPicture(const Camera &c) {
    const int width = Camera::readLe32(c.buffer.data() + 18), height = Camera::readLe32(c.buffer.data() + 22);
    return {width, height,
            std::vector<uint8_t>(c.buffer.begin() + 54, c.buffer.begin() + 54 + size_t(width) * height * 3)};
}

void BareEncode(benchmark::State &state) {
    Camera &c = camera();
    if (!c.orient(state.range(0) != 0)) return state.SkipWithError("no camera");
    const StoredPicture p = storedPicture(c);
    const std::string path = (c.folder / "bare.jpg").string();
    for (auto _ : state)
        if (!bareEncode(path, p.pixels.data(), p.width, p.height)) return state.SkipWithError("encode failed");
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The grab and the encode of its picture in turn, so that a changing load weighs on both
// alike: CPU time of each on this thread (the whole grab runs on it) and their ratio.
void GrabVsBare(benchmark::State &state) {
    Camera &c = camera();
    if (!c.orient(state.range(0) != 0)) return state.SkipWithError("no camera");
    const StoredPicture p = storedPicture(c);
    const std::string path = (c.folder / "grab.jpg").string(), barePath = (c.folder / "bare.jpg").string();
    double grab = 0, bare = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        if (!(GetRgbFrameBySelectToJpeg(&c.context, path.c_str()) & 0xFF)) return state.SkipWithError("grab failed");
        const double t1 = threadSeconds();
        if (!bareEncode(barePath, p.pixels.data(), p.width, p.height)) return state.SkipWithError("encode failed");
        grab += t1 - t0;
        bare += threadSeconds() - t1;
    }
    const double n = double(state.iterations());
    state.counters["grab_ms"] = grab / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["ratio"] = grab / bare;
}

// Each grab beside the encode of its picture, the default turn first.
BENCHMARK(SelectionGrabToJpeg)->ArgName("turned")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareEncode)->ArgName("turned")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GrabVsBare)->ArgName("turned")->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SelectionGrabToJpeg)->ArgName("turned")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BareEncode)->ArgName("turned")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(GrabVsBare)->ArgName("turned")->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gCamera.reset();
    return 0;
}
