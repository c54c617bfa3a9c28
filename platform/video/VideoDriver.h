#pragma once
// A video driver behind a capture window: delivers YUY2 frames (top row first, 2 bytes a
// pixel, no row padding) of the size it was set to.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::video {

class VideoDriver {
public:
    virtual ~VideoDriver() = default;
    virtual std::string name() const = 0;  // shown by the source dialog and the driver list
    virtual std::string version() const = 0;
    // Asks for a frame size. A driver that cannot give it exactly takes the nearest size it
    // offers; false when it offers none.
    virtual bool setSize(int width, int height) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Waits up to timeoutMs for the next frame and writes 2 * width() * height() bytes.
    virtual bool grab(uint8_t *yuy2, int timeoutMs) = 0;
};

}  // namespace zel::video
