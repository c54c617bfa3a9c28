// Cost and allocations of the per-frame pipeline of a streamed frame at the largest frame
// sizes, drawn into a real 1024 x 768 window with the snap rectangle's outline. Every
// allocation of the process is counted while the pipeline runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "camlib/CameraDevice.h"
#include "tests/support/AllocationCounter.h"
#include "zel/window.h"

using namespace zel::camlib;
namespace allocations = zel::test::allocations;

namespace {
void processFrame(benchmark::State &state, int type, int colorMode) {
    auto device = std::make_unique<CameraDevice>(type, 0);
    CapInfo info{};
    info.width = int32_t(state.range(0));
    info.height = int32_t(state.range(1));
    if (device->initialise(&info) != XQ_OK) {
        state.SkipWithError("initialise failed");
        return;
    }
    device->setColorMode(colorMode);
    HWND window = zel_create_window(1024, 768);
    device->placePreview(0, 0, 1024, 768);
    device->setSnapRect({100, 80, info.width - 100, info.height - 80});
    device->setShowSnapRect(1);
    device->prepareDrawing(info.width, info.height, colorMode == 3 ? 8 : 24, window);
    std::vector<uint8_t> source(size_t(info.width) * info.height);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + (i >> 11));
    std::vector<uint8_t> raw = source;
    allocations::countAllThreads = true;
    const long before = allocations::count;
    for (auto _ : state) {
        state.PauseTiming();
        raw = source;  // the pre-passes work on the frame in place: every iteration gets the same input
        state.ResumeTiming();
        device->processFrame(raw.data(), info.width, info.height);
        benchmark::DoNotOptimize(device->buffers().previewPicture[0]);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocations::count - before) / double(state.iterations()));
    allocations::countAllThreads = false;
    device.reset();
    zel_destroy_window(window);
    state.counters["MPix/s"] =
        benchmark::Counter(double(raw.size()) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK_CAPTURE(processFrame, rgb_type5, 5, 0)->Args({2048, 1536})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(processFrame, gray_type5, 5, 3)->Args({2048, 1536})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(processFrame, rgb_type6, 6, 0)->Args({2592, 1944})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
