#pragma once
// The conversion family of one device class and its dispatcher: turns a raw mosaic into
// the picture chosen by the colour mode and flip mode. Pre-passes change the mosaic in
// place. Nothing is allocated.
#include <cstdint>

#include "camlib/convert/MosaicPhase.h"
#include "camlib/convert/SharpPlanes.h"

namespace zel::camlib {

class FrameConverter {
public:
    // Rggb: the base camera class with every mode; Gbrg, Grbg: the reduced mode set.
    explicit FrameConverter(MosaicPhase phase) : phase_(phase) {}
    MosaicPhase phase() const { return phase_; }

    // Members of the family. Pictures are bottom-up; 24-bit unless said otherwise.
    void toRgb(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast) const;
    void toRgbMirrored(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast) const;
    void toRgbUpsideDown(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast) const;
    // RGGB only; applies no contrast (sharpenMosaic has).
    void toRgbTurned(int width, int height, uint8_t *picture, const uint8_t *mosaic) const;
    // Flip 0: luma grey of the class's interpolation with the given contrast; flips 1, 2,
    // 3: tenth grey of the RGGB samples, mirrored, upside down or turned. toBw24 writes
    // 24-bit grey, toGray 8-bit grey.
    void toBw24(int flip, int width, int height, uint8_t *picture, const uint8_t *mosaic, int contrast) const;
    void toGray(int flip, int width, int height, uint8_t *picture, const uint8_t *mosaic, int contrast) const;

    // convertFrame: the conversion chosen by colour mode (0 RGB, 1 Sharp, 2 BW24, 3 Gray,
    // 4 Bayer) and flip mode (0..5; for 4 and 5 the mosaic is already turned and width
    // and height are those after turning). scratch receives a copy of the mosaic when
    // sharpenMosaic runs (the picture buffer serves). planes are the Sharp chain's work
    // planes. Contrast factors outside 1..32 are taken as the nearest end.
    void convertFrame(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast, int colourMode,
                      int flipMode, const SharpPlanes &planes) const;

    // The upright 24-bit conversion of a still grab: toRgb, then the edge rule of flip 0.
    void convertStill(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast) const;

private:
    void convertRggb(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast, int colourMode,
                     int flipMode, const SharpPlanes &planes) const;
    void convertReduced(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast, int colourMode,
                        int flipMode) const;
    void toRgbOriented(Orientation orientation, int width, int height, uint8_t *picture, uint8_t *mosaic,
                       int contrast) const;
    void toGrey(int flip, int bytesPerPixel, int width, int height, uint8_t *picture, const uint8_t *mosaic,
                int contrast) const;

    MosaicPhase phase_;
};

}  // namespace zel::camlib
