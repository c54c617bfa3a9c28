// Frames streamed from a simulated camera through the exported functions into a real
// 1024 x 768 window with the snap rectangle shown: the time between frames the frame
// callback sees, and the allocations of the streaming thread (library, device layer,
// simulated camera, drawing of the picture and its outline) per streamed frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "XQCamAPI.h"
#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimulatedDevices.h"
#include "tests/support/AllocationCounter.h"
#include "zel/window.h"

namespace {
std::atomic<int> gFrames{0};
namespace allocations = zel::test::allocations;
// Counts the streaming thread's allocations from its first frame on.
void onFrame(BYTE *, uintptr_t, void *) {
    allocations::countThisThread = true;
    ++gFrames;
}

void streamedFrames(benchmark::State &state) {
    zel::dev::DeviceEntry entry;
    entry.section = "bench";
    entry.instance = "USB\\VID_FEA7&PID_0030\\bench";
    auto sim = zel::sim::attachDevice(entry);
    std::vector<uint8_t> buffer(size_t(state.range(0)) * size_t(state.range(1)));
    CapInfo info{};
    info.frameBuffer = buffer.data();
    info.width = int32_t(state.range(0));
    info.height = int32_t(state.range(1));
    info.exposure = 5;
    info.gainRed = info.gainGreen = info.gainBlue = 32;
    int index = 1;
    HANDLE camera = nullptr;
    if (XQ_Initialize("bench", &index, &info, &camera) != XQ_OK) {
        XQ_Uninitialize(nullptr);
        state.SkipWithError("no simulated camera");
        return;
    }
    XQ_SetFrameCallBack(camera, onFrame, nullptr);
    HWND window = zel_create_window(1024, 768);
    XQ_SetSnapRect(camera, 100, 80, info.width - 100, info.height - 80);
    XQ_SetShowSnapRect(camera, 1);
    XQ_StartView(camera, "", 0, 0, 0, 1024, 768, window, 0);
    while (gFrames < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const long allocationsBefore = allocations::count;
    const int framesBefore = gFrames;
    for (auto _ : state) {
        const int seen = gFrames;
        while (gFrames == seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double frames = double(gFrames - framesBefore);
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations::count - allocationsBefore) / frames);
    float fps = 0;
    XQ_GetFrameRate(camera, &fps);
    state.counters["library_fps"] = fps;
    XQ_StopView(camera);
    XQ_Uninitialize(camera);
    zel_destroy_window(window);
    zel::sim::detachDevice(zel::sim::devicePathOf(entry));
}
}  // namespace

BENCHMARK(streamedFrames)
    ->Args({640, 480})
    ->Args({2048, 1536})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

BENCHMARK_MAIN();
