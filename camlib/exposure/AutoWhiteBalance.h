#pragma once
// One-shot automatic white balance on the converted picture: every second frame it first
// brings the (biased) brightness into range with the exposure step, then walks the red and
// blue gains one unit per measurement toward the green average, settling each channel on
// the better of its last two gains when it would cross over. Then it reports the gains.
#include <cstdint>

namespace zel::camlib {

class CameraDevice;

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

    // One frame of a running white balance on the device (streaming thread, frame lock).
    static void step(CameraDevice &device, int width, int height, uint8_t *picture);
};

}  // namespace zel::camlib
