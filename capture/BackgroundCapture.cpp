#include "capture/BackgroundCapture.h"

#include <chrono>
#include <thread>

#include "capture/CaptureFileName.h"
#include "capture/CaptureSound.h"
#include "capture/FrameGrab.h"
#include "capture/VideoWindow.h"
#include "platform/log/Log.h"

namespace zel::capture::background {

std::atomic<uint32_t> interval{0};
std::atomic<bool> buttonRun{false};

namespace {

// Sleeps in steps of 100 ms until the time has passed or keepOn() says no more.
template <typename KeepOn>
void sleepWhile(uint64_t milliseconds, KeepOn keepOn) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (keepOn() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(100), end - std::chrono::steady_clock::now()));
}

// The loops report to nobody: a picture that could not be stored is told through the
// library's messages, so that a program running a loop (and its user) can learn of it.
void storePicture(VideoWindow *window, const std::string &folder, uint64_t *newerThan = nullptr) {
    const std::string path = captureFilePath(folder);
    if (!grab::selectionToJpeg(window, window->context(), path.c_str(), newerThan))
        log::write(log::Category::Capture, log::Level::Error, "capture: could not store " + path);
    playCaptureSound();
}

}  // namespace

void autoCollect(VideoWindow *window, std::string folder, std::stop_token stop) {
    const auto running = [&] { return !stop.stop_requested() && interval > 0; };
    // A camera that stops delivering keeps its last frame in the buffer: only frames
    // delivered since the last picture are stored, and the stall is reported once.
    uint64_t lastStored = 0;
    bool stalled = false;
    while (running()) {
        if (window->context()) {
            const bool fresh = window->framesDelivered() > lastStored;
            if (fresh) storePicture(window, folder, &lastStored);
            else if (!stalled)
                log::write(log::Category::Capture, log::Level::Warning,
                           "capture: the camera delivers no new frames; no picture stored");
            stalled = !fresh;
        }
        sleepWhile(uint64_t(interval) * 1000, running);
    }
}

void buttonCapture(VideoWindow *window, std::string folder, std::stop_token stop) {
    const auto running = [&] { return !stop.stop_requested() && buttonRun; };
    while (running()) {
        CaptureContext *context = window->context();
        if (context && std::atomic_ref<uint8_t>(context->snapshotPressed).exchange(0) == 1)
            storePicture(window, folder);
        sleepWhile(200, running);
    }
}

}  // namespace zel::capture::background
