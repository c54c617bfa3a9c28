// Recording the live picture as Motion-JPEG at 2048 x 1536. Goal: the recording keeps up
// with the sensor's 15 frames per second on one core, so one frame's encode and write must
// stay under 66.7 ms.
//
// - MjpegFrame: the AVI writer's encode and write of one 2048 x 1536 frame (24-bit page
//   picture of the simulated camera, or its 8-bit grey), through the recording object the
//   streaming thread hands its frames to, its clock moved on by one sensor frame time
//   (66 ms) per frame so that every frame gets a sample of its own. CPU time per frame.
// - CaptureToAvi: XQ_CaptureToAvi on the simulated camera with the view running into a
//   1024 x 768 window, the whole process held on one processor. Counts the frames the
//   sensor produced during the recording, the frames the library processed, and the frames
//   in the file (non-empty video chunks).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/camlib/SimulatedCamera.h"
#include "camlib/record/AviWriter.h"
#include "platform/sys/Clock.h"
#include "platform/ui/UiService.h"
#include "zel/window.h"

namespace {

using zel::bench::SimulatedCamera;
constexpr uint32_t kSensorFrameMs = 66;

// The number of non-empty "00dc" chunks of an AVI file (its frames), walking the RIFF
// lists.
long countVideoFrames(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    long frames = 0;
    auto walk = [&](auto &&self, size_t at, size_t end) -> void {
        while (at + 8 <= end) {
            uint32_t size;
            std::memcpy(&size, file.data() + at + 4, 4);
            const size_t body = at + 8, next = body + size + (size & 1);
            if (next > end) return;
            const bool list = !std::memcmp(file.data() + at, "RIFF", 4) || !std::memcmp(file.data() + at, "LIST", 4);
            if (list && size >= 4) self(self, body + 4, body + size);
            else if (!std::memcmp(file.data() + at, "00dc", 4) && size > 0) ++frames;
            at = next;
        }
    };
    walk(walk, 0, file.size());
    return frames;
}

void MjpegFrame(benchmark::State &state) {
    SimulatedCamera c;
    std::vector<uint8_t> picture = c.ready() ? c.stillPicture() : std::vector<uint8_t>();
    if (picture.empty()) return state.SkipWithError("no simulated camera");
    const int bits = int(state.range(0));
    if (bits == 8)  // grey of the picture, as the grey colour modes deliver it
        for (size_t i = 0; i < picture.size() / 3; ++i)
            picture[i] = uint8_t((picture[3 * i] + 2 * picture[3 * i + 1] + picture[3 * i + 2]) / 4);
    zel::ManualClock clock;
    zel::setClock(&clock);
    const std::string path = (c.folder() / "frames.avi").string();
    {
        zel::camlib::AviWriter writer(path.c_str(), zel::ui::makeFourCC('M', 'J', 'P', 'G'), 40);
        for (auto _ : state) {
            if (writer.appendFrame(SimulatedCamera::kWidth, SimulatedCamera::kHeight, picture.data(), bits) != 0)
                return state.SkipWithError(writer.lastError());
            clock.advance(kSensorFrameMs);
        }
    }
    zel::setClock(nullptr);
    state.counters["frames_in_file"] = double(countVideoFrames(path));
    state.counters["frame_budget_ms"] = 1000.0 / 15.0;
}
BENCHMARK(MjpegFrame)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

std::atomic<long> gProcessed{0};
std::atomic<bool> gCounting{false};
void onFrame(BYTE *, uintptr_t, void *) {
    if (gCounting) ++gProcessed;
}

// Records for state.range(0) seconds with the view running into window.
void record(benchmark::State &state, SimulatedCamera &c, HWND window) {
    XQ_SetFrameCallBack(c.handle(), onFrame, nullptr);
    XQ_StartView(c.handle(), "", 0, 0, 0, 1024, 768, window, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string path = (c.folder() / "recording.avi").string();
    const double seconds = double(state.range(0));
    double elapsed = 0;
    for (auto _ : state) {
        gProcessed = 0;
        const auto start = std::chrono::steady_clock::now();
        XQ_CaptureToAvi(c.handle(), 1, path.c_str());
        gCounting = true;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        gCounting = false;
        XQ_CaptureToAvi(c.handle(), 0, path.c_str());
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    XQ_StopView(c.handle());
    const double sensorFrames = elapsed * 1e6 / double(c.frameInterval().count());
    const long written = countVideoFrames(path);
    state.counters["sensor_frames"] = sensorFrames;
    state.counters["processed"] = double(gProcessed);
    state.counters["written"] = double(written);
    state.counters["written_fps"] = double(written) / elapsed;
    state.counters["kept_up"] = double(written) / sensorFrames;
}

void CaptureToAvi(benchmark::State &state) {
    cpu_set_t all, one;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);  // threads started from here on inherit it
    HWND window = zel_create_window(1024, 768);
    {
        SimulatedCamera c;  // uninitialised before the window goes
        if (c.ready()) record(state, c, window);
        else state.SkipWithError("no simulated camera");
    }
    zel_destroy_window(window);
    sched_setaffinity(0, sizeof all, &all);
}
BENCHMARK(CaptureToAvi)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
