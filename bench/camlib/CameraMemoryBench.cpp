// Resident memory of an open raw camera while it streams into a real 1024 x 768 window, and
// whether a hundred open-stream-close cycles keep the process flat. The simulated camera
// (type 5, 2048 x 1536) streams once before measuring, so that its own sensor plane is part
// of the baseline and the figure is the library's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "XQCamAPI.h"
#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimulatedDevices.h"
#include "zel/window.h"

namespace {

std::atomic<int> gFrames{0};
void onFrame(BYTE *, uintptr_t, void *) { ++gFrames; }

double residentMb() {
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Opens the camera, streams `frames` frames into the window, measures, and closes it.
// Returns the resident size while streaming (0 when the camera did not open).
double cycle(HWND window, int frames) {
    std::vector<uint8_t> buffer(size_t(2048) * 1536);
    CapInfo info{};
    info.frameBuffer = buffer.data();
    info.width = 2048;
    info.height = 1536;
    info.exposure = 5;
    info.gainRed = info.gainGreen = info.gainBlue = 32;
    int index = 1;
    HANDLE camera = nullptr;
    if (XQ_Initialize("bench", &index, &info, &camera) != XQ_OK) {
        XQ_Uninitialize(nullptr);
        return 0;
    }
    gFrames = 0;
    XQ_SetFrameCallBack(camera, onFrame, nullptr);
    XQ_StartView(camera, "", 0, 0, 0, 1024, 768, window, 0);
    while (gFrames < frames) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double streaming = residentMb();
    XQ_StopView(camera);
    XQ_Uninitialize(camera);
    return streaming;
}

void openCameraResident(benchmark::State &state) {
    zel::dev::DeviceEntry entry;
    entry.section = "bench";
    entry.instance = "USB\\VID_FEA7&PID_0030\\bench";
    zel::sim::attachDevice(entry);
    HWND window = zel_create_window(1024, 768);
    if (cycle(window, 3) == 0) return state.SkipWithError("no simulated camera");
    const double baseline = residentMb();
    double streaming = 0, afterTen = 0, afterLast = 0;
    for (auto _ : state) {
        streaming = cycle(window, 10);
        // The allocator keeps some freed pictures for the next camera over the first cycles;
        // after that the process stays flat.
        for (int i = 1; i < 100; ++i) {
            cycle(window, 3);
            if (i == 9) afterTen = residentMb();
        }
        afterLast = residentMb();
    }
    state.counters["camera_MB"] = streaming - baseline;
    state.counters["after_10_cycles_MB"] = afterTen;
    state.counters["after_100_cycles_MB"] = afterLast;
    zel_destroy_window(window);
    zel::sim::detachDevice(zel::sim::devicePathOf(entry));
}
BENCHMARK(openCameraResident)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
