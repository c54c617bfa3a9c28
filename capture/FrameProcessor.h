#pragma once
// Processing of one preview frame on whichever preview thread runs it, one frame at a time:
// refresh the format, note the snapshot button, grab, load and turn the working frame, fit
// it into the caller's window, zoom, place the preview window, draw, and place the box from
// the requested area again when the scale changed.
#include <functional>
#include <mutex>

#include "capture/CaptureDevice.h"

namespace zel::capture {

class VideoWindow;
struct Placement;

class FrameProcessor {
public:
    explicit FrameProcessor(VideoWindow &window) : window_(window) {}
    FrameProcessor(const FrameProcessor &) = delete;
    FrameProcessor &operator=(const FrameProcessor &) = delete;

    void process(CaptureDevice &device, const std::function<bool()> &cancelled);
    // Between two processed frames: sets the window's scale for the working frame in the
    // caller's window and returns it; 0 while no frame has been processed.
    double refreshScale(CaptureDevice &device);

private:
    void draw(CaptureDevice &device, const Placement &placement);

    VideoWindow &window_;
    std::mutex processing_;  // one frame at a time
    static constexpr uint32_t kRepeatAfterMs = 1000;
    bool buttonDown_ = false;  // the snapshot button as the last processed frame found it
    uint32_t pressedAt_ = 0;   // tick count when it was last seen going down
};

}  // namespace zel::capture
