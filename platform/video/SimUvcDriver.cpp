/*
 * Adapts a shared simulated camera to the driver interface, keeping a frame size and asking the
 * camera for frames of that size.
 */
#include "platform/video/SimUvcDriver.h"

#include <algorithm>

namespace zel::video {

SimUvcDriver::SimUvcDriver(std::shared_ptr<sim::SimUvcCamera> camera) : camera_(std::move(camera)) {}

std::string SimUvcDriver::name() const { return camera_->entry().name; }

bool SimUvcDriver::setSize(int width, int height) {
    // Clearing the low bit rounds odd sizes down to even before clamping, so 641 gives 640 and 0
    // gives 2, and setSize always succeeds.
    width_ = std::clamp(width & ~1, 2, sim::SimUvcCamera::maxWidth);
    height_ = std::clamp(height & ~1, 2, sim::SimUvcCamera::maxHeight);
    return true;
}

bool SimUvcDriver::grab(uint8_t *yuy2, int timeoutMs) { return camera_->frame(width_, height_, yuy2, timeoutMs); }

}  // namespace zel::video
