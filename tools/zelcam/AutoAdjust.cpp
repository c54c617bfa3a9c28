#include "tools/zelcam/AutoAdjust.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

#include "XQCamAPI.h"
#include "tools/zelcam/Interrupt.h"

namespace zel::tools {

namespace {

// Filled by the library's callbacks on its streaming thread.
struct Done {
    std::atomic<bool> done{false};
    std::atomic<uintptr_t> first{0}, second{0};
};

void aeDone(uintptr_t step, uintptr_t, void *context) {
    auto *d = static_cast<Done *>(context);
    d->first = step;
    d->done = true;
}

void awbDone(uintptr_t packed, uintptr_t step, void *context) {
    auto *d = static_cast<Done *>(context);
    d->first = packed;
    d->second = step;
    d->done = true;
}

// Waits for the callback, showing the seconds passed on a terminal; false after waitSeconds
// or Ctrl-C.
bool await(const Done &d, const char *what, int waitSeconds, std::ostream &out) {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    const bool counting = ::isatty(STDERR_FILENO);
    int shown = -1;
    while (!d.done && !interrupted()) {
        const int seconds = int(duration_cast<std::chrono::seconds>(steady_clock::now() - start).count());
        if (seconds >= waitSeconds) break;
        if (counting && seconds != shown) out << "\r" << what << " ... " << (shown = seconds) << " s" << std::flush;
        std::this_thread::sleep_for(milliseconds(20));
    }
    out << (counting ? "\r" : "") << what << " ... " << (d.done ? "done" : interrupted() ? "stopped" : "gave up")
        << (counting ? "      \n" : "\n") << std::flush;
    return d.done;
}

// The last exposure sent reaches the sensor within a few frames.
constexpr int kSettleFrames = 4;
constexpr int kSettleMs = 5000;

}  // namespace

bool autoWhiteBalance(RawCamera &camera, int waitSeconds, const char *command, std::ostream &out, std::ostream &err) {
    Done done;
    XQ_SetShowAutoMark(camera.handle, 0);
    XQ_SetDoAWB(camera.handle, 1, 0, awbDone, &done);
    if (!await(done, "white balance", waitSeconds, out)) {
        XQ_SetDoAWB(camera.handle, 0, 0, nullptr, nullptr);
        err << "zelcam " << command << ": white balance did not settle within " << waitSeconds
            << " s (a monochrome camera has none; otherwise check the light or give more --wait)\n";
        return false;
    }
    const uintptr_t packed = done.first;
    out << "white balance: gains red " << (packed & 0xFF) << ", green " << (packed >> 8 & 0xFF) << ", blue "
        << (packed >> 16 & 0xFF) << ", exposure step " << done.second << "\n";
    camera.waitFrames(kSettleFrames, kSettleMs);
    return true;
}

bool autoExposure(RawCamera &camera, int level, int waitSeconds, const char *command, std::ostream &out,
                  std::ostream &err) {
    Done done;
    XQ_SetAELevel(camera.handle, level);
    XQ_SetDoAE(camera.handle, 1, 0, aeDone, &done);
    if (!await(done, "exposure", waitSeconds, out)) {
        XQ_SetDoAE(camera.handle, 0, 0, nullptr, nullptr);
        err << "zelcam " << command << ": exposure did not settle within " << waitSeconds
            << " s (check the light or give more --wait)\n";
        return false;
    }
    const uintptr_t step = done.first;
    out << "exposure: step " << step << "\n";
    if (step == 0) err << "zelcam " << command << ": note: the scene is too bright even at the shortest exposure\n";
    else if (step >= 50) err << "zelcam " << command << ": note: the scene is too dark even at the longest exposure\n";
    camera.waitFrames(kSettleFrames, kSettleMs);
    return true;
}

}  // namespace zel::tools
