/*
 * Runs the camera library's automatic white balance and automatic exposure on a RawCamera and
 * reports what each settled on. Each function starts its search with a callback that fills a Done
 * on the library's streaming thread, while waitFor polls that Done from this thread within
 * waitSeconds. When a search does not finish, it is switched off again. When it succeeds, a few
 * frames are waited out so that the new setting reaches the picture.
 */
#include "tools/zelcam/AutoAdjust.h"

#include <atomic>
#include <ostream>

#include "XQCamAPI.h"
#include "tools/zelcam/Waiting.h"

namespace zel::tools {

namespace {

// Filled by the library's callbacks on its streaming thread.
struct Done {
    // Atomics, because the callback writes these on another thread while waitFor reads done.
    std::atomic<bool> done{false};
    std::atomic<uintptr_t> first{0}, second{0};
};

// Exposure reports only its step; the second argument is ignored.
void aeDone(uintptr_t step, uintptr_t, void *context) {
    auto *d = static_cast<Done *>(context);
    d->first = step;
    d->done = true;
}

// packed holds the three colour gains, one byte each; step is the exposure step found along with
// them.
void awbDone(uintptr_t packed, uintptr_t step, void *context) {
    auto *d = static_cast<Done *>(context);
    d->first = packed;
    d->second = step;
    d->done = true;
}

// The last exposure sent reaches the sensor within a few frames.
constexpr int kSettleFrames = 4;
// The limit in milliseconds for waiting out the settle frames.
constexpr int kSettleMs = 5000;

}  // namespace

bool autoWhiteBalance(RawCamera &camera, int waitSeconds, const char *command, std::ostream &out, std::ostream &err) {
    Done done;
    XQ_SetShowAutoMark(camera.handle, 0);
    // The callback receives &done, a local, so the search must end or be switched off before this
    // function returns.
    XQ_SetDoAWB(camera.handle, 1, 0, awbDone, &done);
    if (const WaitEnd end = waitFor([&] { return done.done.load(); }, "white balance", waitSeconds, out);
        end != WaitEnd::Done) {
        // Switches the search off and clears its callback, so nothing writes to done after it
        // leaves scope.
        XQ_SetDoAWB(camera.handle, 0, 0, nullptr, nullptr);
        // Only a timeout gets a message here; any other early end returns false without one.
        if (end == WaitEnd::GaveUp)
            err << "zelcam " << command << ": white balance did not settle within " << waitSeconds
                << " s (check the light or give more --wait)\n";
        return false;
    }
    // Red is in the low byte, then green, then blue. For example, 0x203040 gives red 64, green 48,
    // blue 32.
    const uintptr_t packed = done.first;
    out << "white balance: gains red " << (packed & 0xFF) << ", green " << (packed >> 8 & 0xFF) << ", blue "
        << (packed >> 16 & 0xFF) << ", exposure step " << done.second << "\n";
    camera.waitFrames(kSettleFrames, kSettleMs);
    return true;
}

bool autoExposure(RawCamera &camera, int level, int waitSeconds, const char *command, std::ostream &out,
                  std::ostream &err) {
    Done done;
    // The target level is set before the search starts.
    XQ_SetAELevel(camera.handle, level);
    XQ_SetDoAE(camera.handle, 1, 0, aeDone, &done);
    if (const WaitEnd end = waitFor([&] { return done.done.load(); }, "exposure", waitSeconds, out);
        end != WaitEnd::Done) {
        XQ_SetDoAE(camera.handle, 0, 0, nullptr, nullptr);
        if (end == WaitEnd::GaveUp)
            err << "zelcam " << command << ": exposure did not settle within " << waitSeconds
                << " s (check the light or give more --wait)\n";
        return false;
    }
    const uintptr_t step = done.first;
    out << "exposure: step " << step << "\n";
    // Hitting either end of the table is only a note on err; the function still returns true.
    if (step == 0) err << "zelcam " << command << ": note: the scene is too bright even at the shortest exposure\n";
    else if (step >= 50) err << "zelcam " << command << ": note: the scene is too dark even at the longest exposure\n";
    // Waits for the chosen step to reach the sensor before the caller takes a frame.
    camera.waitFrames(kSettleFrames, kSettleMs);
    return true;
}

}  // namespace zel::tools
