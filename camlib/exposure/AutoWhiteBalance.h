#pragma once
// One-shot automatic white balance on the converted picture: every second frame it first
// brings the (biased) brightness into range with the exposure step, then walks the red and
// blue gains one unit per measurement toward the green average, settling each channel on
// the better of its last two gains when it would cross over. Then it reports the gains.
#include <atomic>
#include <cstdint>

namespace zel::camlib {

class ExposureTarget;

class AutoWhiteBalance {
public:
    // Averages of the measuring area, red biased by -5 and blue by +28, so the settled
    // picture comes out slightly warm.
    struct Averages {
        int green, red, blue;
    };
    // The 640 x 480 pixels at the centre of a 24-bit picture, or the whole of a smaller one.
    static Averages measure(const uint8_t *picture, int width, int height);
    // Adds 100 to every byte of the 50 x 50 square shown near the top-right corner.
    static void drawMark(uint8_t *picture, int width, int height);

    // The search's own state: awbOn is set and cleared from the caller's thread as well, the
    // rest belongs to the streaming thread. States: 0 stepping down (exposure: up), 1
    // stepping the other way, 2 settled, 3 not started; the four differences are the
    // colour difference measured before the last step of each kind.
    struct State {
        std::atomic<int32_t> awbOn{0};
        int32_t awbCountdown = 2;
        int32_t awbExposureState = 3, awbRedState = 3, awbBlueState = 3;
        int32_t redDown = 256, redUp = 256, blueDown = 256, blueUp = 256;
    };

    // Starts (enable non-zero) or stops the search; a stopped search reports nothing.
    void enable(int enable) { state_.awbOn = enable; }
    bool running() const { return state_.awbOn != 0; }
    const State &state() const { return state_; }

    // One frame of a running white balance on the camera (streaming thread, frame lock).
    void step(ExposureTarget &camera, int width, int height, uint8_t *picture);

private:
    // The phase a measurement moves on: exposure, then the gains, then the report.
    void advance(ExposureTarget &camera, const Averages &averages);

    State state_;
};

}  // namespace zel::camlib
