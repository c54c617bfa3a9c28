#pragma once
// One-shot automatic exposure: every second frame the brightness of five windows of the raw
// mosaic is measured and the exposure step moved by one toward the band of the chosen level;
// it stops inside the band, at either end of the exposure table, after one step back when
// the direction reverses, or after 30 measurements, and then reports the step reached.
#include <cstdint>

namespace zel::camlib {

class CameraDevice;

class AutoExposure {
public:
    static constexpr int kMaxRounds = 30;
    // The windows are laid out for frames of this size and scaled to others.
    static constexpr int kLayoutWidth = 2048;
    static constexpr int kLayoutHeight = 1536;

    struct Band {
        int low, high;
    };
    static Band band(int level);

    // Luma of the 2x2 cells (read red first) starting at even offsets of the window; a
    // window that reaches the frame's edge in a direction takes the whole frame that way.
    static int windowLuma(const uint8_t *mosaic, int width, int height, int x0, int y0, int w, int h);
    // Mean luma of the five measuring windows, placed for the frame's size.
    static int sceneLuma(const uint8_t *mosaic, int width, int height);

    // One frame of a running exposure search on the device (streaming thread, frame lock).
    static void step(CameraDevice &device, int width, int height, const uint8_t *mosaic);
};

}  // namespace zel::camlib
