// A whole still picture to a JPEG file through XQ_GetRgbFrameToJpeg (grab, interpolation,
// smoothing, shading, encode and write; 2048 x 1536 page of the simulated camera, quality
// 80), against a bare libjpeg-turbo encode of the same picture to a file with the writer's
// settings (library defaults, quality 80 with baseline tables, blue-green-red rows handed
// over from the bottom row). Goal: at most 2.5 times the bare encode. The parts of the
// call are measured on their own as well: the grab alone (XQ_GetRgbFrame) and the
// library's JPEG writer alone. GrabToJpegVsBare alternates the call and the bare encode and
// reports their ratio, the figure the goal is about.
//
// The sensor is set to have a frame ready at every read, so the figures are the library's
// work; with the real read-out a grab with the view stopped also waits up to one frame
// time (about 65 ms) for the sensor. CPU times count the calling thread, on which the
// whole call runs (the simulated sensor's synthesis of the mosaic, about 0.6 ms, included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <jpeglib.h>  // after cstdio, which it needs

#include "bench/camlib/SimulatedCamera.h"
#include "camlib/output/JpegWriter.h"

namespace {

using zel::bench::SimulatedCamera;
constexpr int kQuality = 80;

// Each benchmark opens its own camera: it is uninitialised before the program ends, while
// the window layer it drew into still exists.
struct Setup {
    SimulatedCamera camera;
    const std::vector<uint8_t> picture = camera.ready() ? camera.stillPicture() : std::vector<uint8_t>();
};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU time per bare encode, for the ratio the library's calls report.
double gBareSeconds = 0;

// Runs the state's loop over body. The bare encode keeps its CPU time per iteration; the
// others report theirs against the latest bare encode's as the counter "x_bare".
template <class Body>
void measure(benchmark::State &state, Body body, bool bare = false) {
    const double start = threadSeconds();
    for (auto _ : state)
        if (!body()) return state.SkipWithError("call failed");
    const double perCall = (threadSeconds() - start) / double(state.iterations());
    if (bare) gBareSeconds = perCall;
    else if (gBareSeconds > 0) state.counters["x_bare"] = perCall / gBareSeconds;
}

bool bareEncode(const std::string &path, const uint8_t *pixels, int width, int height) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t row = size_t(width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = const_cast<JSAMPROW>(pixels + size_t(height - 1 - info.next_scanline) * row);
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

void BareEncode(benchmark::State &state) {
    Setup s;
    if (s.picture.empty()) return state.SkipWithError("no simulated camera");
    const std::string path = (s.camera.folder() / "bare.jpg").string();
    measure(
        state, [&] { return bareEncode(path, s.picture.data(), SimulatedCamera::kWidth, SimulatedCamera::kHeight); },
        true);
}

void WriterOnly(benchmark::State &state) {
    Setup s;
    if (s.picture.empty()) return state.SkipWithError("no simulated camera");
    const std::string path = (s.camera.folder() / "writer.jpg").string();
    measure(state, [&] {
        return zel::camlib::writeJpeg(path.c_str(), s.picture.data(), SimulatedCamera::kWidth, SimulatedCamera::kHeight,
                                      24, kQuality);
    });
}

void GrabOnly(benchmark::State &state) {
    Setup s;
    if (s.picture.empty()) return state.SkipWithError("no simulated camera");
    SimulatedCamera &c = s.camera;
    c.setReadOut(std::chrono::milliseconds(0));
    std::vector<uint8_t> out(s.picture.size());
    measure(state, [&] { return XQ_GetRgbFrame(c.handle(), c.info(), out.data(), 0) == XQ_OK; });
}

void GrabToJpeg(benchmark::State &state) {
    Setup s;
    if (s.picture.empty()) return state.SkipWithError("no simulated camera");
    SimulatedCamera &c = s.camera;
    c.setReadOut(std::chrono::milliseconds(0));
    const std::string path = (c.folder() / "still.jpg").string();
    measure(state,
            [&] { return XQ_GetRgbFrameToJpeg(c.handle(), c.info(), nullptr, path.c_str(), kQuality) == XQ_OK; });
}

// Both in turn, so that a changing load on the machine weighs on both alike: CPU time per
// call of each and their ratio (the goal's figure).
void GrabToJpegVsBare(benchmark::State &state) {
    Setup s;
    if (s.picture.empty()) return state.SkipWithError("no simulated camera");
    SimulatedCamera &c = s.camera;
    c.setReadOut(std::chrono::milliseconds(0));
    const std::string path = (c.folder() / "still.jpg").string(), barePath = (c.folder() / "bare.jpg").string();
    double grab = 0, bare = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        if (XQ_GetRgbFrameToJpeg(c.handle(), c.info(), nullptr, path.c_str(), kQuality) != XQ_OK)
            return state.SkipWithError("grab failed");
        const double t1 = threadSeconds();
        if (!bareEncode(barePath, s.picture.data(), SimulatedCamera::kWidth, SimulatedCamera::kHeight))
            return state.SkipWithError("bare encode failed");
        grab += t1 - t0;
        bare += threadSeconds() - t1;
    }
    const double n = double(state.iterations());
    state.counters["grab_ms"] = 1e3 * grab / n;
    state.counters["bare_ms"] = 1e3 * bare / n;
    state.counters["ratio"] = grab / bare;
}

// The bare encode first: the others report their ratio to it.
BENCHMARK(BareEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(WriterOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(GrabOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(GrabToJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(GrabToJpegVsBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
BENCHMARK_MAIN();
