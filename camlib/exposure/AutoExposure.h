#pragma once
// One-shot automatic exposure: every second frame the brightness of five windows of the raw
// mosaic is measured and the exposure step moved by one toward the band of the chosen level;
// it stops inside the band, at either end of the exposure table, after one step back when
// the direction reverses, or after 30 measurements, and then reports the step reached.
#include <atomic>
#include <cstdint>

namespace zel::camlib {

class ExposureTarget;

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

    // The search's own state. The caller's thread starts, stops and restarts it, hence the
    // atomics; the countdown is the streaming thread's alone.
    struct State {
        std::atomic<int32_t> aeOn{0};
        std::atomic<int32_t> aeLevel{1};
        int32_t aeCountdown = 2;
        std::atomic<int32_t> aeDirection{0}, aeRounds{0};
    };

    // Starts (enable non-zero) or stops the search; a stopped search reports nothing.
    void enable(int enable) { state_.aeOn = enable; }
    bool running() const { return state_.aeOn != 0; }
    // The band to search for; a running search starts over toward it.
    void setLevel(int level);
    const State &state() const { return state_; }

    // One frame of a running search on the camera (streaming thread, frame lock).
    void step(ExposureTarget &camera, int width, int height, const uint8_t *mosaic);

private:
    State state_;
};

}  // namespace zel::camlib
