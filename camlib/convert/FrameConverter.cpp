/*
 * Turns one raw mosaic frame into the picture chosen by colour mode and flip mode. convertFrame
 * rejects flip modes outside 0..5, copies the raw bytes for mode 4, clamps contrast to 1..32 and
 * hands over to convertRggb (every mode) or convertReduced (the GBRG and GRBG set). The 24-bit
 * members all meet in toRgbOriented, which runs the phase's pre-pass on the mosaic in place before
 * interpolateCells. The grey members meet in toGrey. Because pre-passes and sharpenMosaic rewrite
 * the mosaic, a second conversion of the same buffer sees the altered samples.
 */
#include "camlib/convert/FrameConverter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "camlib/convert/CellInterpolation.h"
#include "camlib/convert/GbrgColourPrepass.h"
#include "camlib/convert/GreyConversion.h"
#include "camlib/convert/RgbEdgeRule.h"
#include "camlib/convert/SharpChain.h"
#include "camlib/convert/SharpenMosaic.h"
#include "camlib/convert/SpikeFilter.h"

namespace zel::camlib {

void FrameConverter::toRgbOriented(Orientation orientation, int width, int height, uint8_t *picture, uint8_t *mosaic,
                                   int contrast) const {
    switch (phase_) {
    case MosaicPhase::Rggb:
        // The upright conversion reads the mosaic as it is; the others clean spikes first.
        if (orientation != Orientation::Upright) removeSpikes(mosaic, width, height);
        break;
    case MosaicPhase::Grbg: removeSpikes(mosaic, width, height); break;
    case MosaicPhase::Gbrg:
        // Contrast 16 is the neutral factor: the curve ((c v) >> 4) + (16 - c) 8 gives v back at c
        // = 16, so the interpolation does not curve the values a second time.
        gbrgColourPrepass(mosaic, width, height, contrast);
        contrast = 16;  // the pre-pass carried it
        break;
    }
    interpolateCells(phase_, orientation, CellOutput::Rgb, mosaic, picture, width, height, contrast, 3);
}

void FrameConverter::toRgb(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast) const {
    toRgbOriented(Orientation::Upright, width, height, picture, mosaic, contrast);
}

void FrameConverter::toRgbMirrored(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast) const {
    toRgbOriented(Orientation::Mirrored, width, height, picture, mosaic, contrast);
}

void FrameConverter::toRgbUpsideDown(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast) const {
    toRgbOriented(Orientation::UpsideDown, width, height, picture, mosaic, contrast);
}

void FrameConverter::toRgbTurned(int width, int height, uint8_t *picture, const uint8_t *mosaic) const {
    // Ignores phase_ and always reads the mosaic as RGGB, with the neutral contrast 16.
    interpolateCells(MosaicPhase::Rggb, Orientation::Turned, CellOutput::Rgb, mosaic, picture, width, height, 16, 3);
}

void FrameConverter::toGrey(int flip, int bytesPerPixel, int width, int height, uint8_t *picture, const uint8_t *mosaic,
                            int contrast) const {
    // Indexed by flip 1..3. Entry 0 is never read because flip 0 takes the luma branch, and the
    // callers in this file pass only 0..3.
    static constexpr Orientation kTenth[] = {Orientation::Upright, Orientation::Mirrored, Orientation::UpsideDown,
                                             Orientation::Turned};
    // Flip 0 follows the class's phase and contrast. Flips 1..3 always read RGGB samples with the
    // neutral factor 16.
    if (flip == 0)
        convertGrey(phase_, Orientation::Upright, CellOutput::LumaGrey, mosaic, picture, width, height, contrast,
                    bytesPerPixel);
    else
        convertGrey(MosaicPhase::Rggb, kTenth[flip], CellOutput::TenthGrey, mosaic, picture, width, height, 16,
                    bytesPerPixel);
}

void FrameConverter::toBw24(int flip, int width, int height, uint8_t *picture, const uint8_t *mosaic,
                            int contrast) const {
    toGrey(flip, 3, width, height, picture, mosaic, contrast);
}

void FrameConverter::toGray(int flip, int width, int height, uint8_t *picture, const uint8_t *mosaic,
                            int contrast) const {
    toGrey(flip, 1, width, height, picture, mosaic, contrast);
}

void FrameConverter::convertStill(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast) const {
    // Clamped as in convertFrame: 40 becomes 32 and 0 becomes 1.
    toRgb(width, height, picture, mosaic, std::clamp(contrast, 1, 32));
    applyRgbEdgeRule(picture, width, height, 0);
}

void FrameConverter::convertFrame(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast,
                                  int colourMode, int flipMode, const SharpPlanes &planes) const {
    // Flip modes outside 0..5 return and leave the picture untouched.
    if (flipMode < 0 || flipMode > 5) return;
    // Bayer mode gives the raw samples, one byte per pixel and width x height bytes, with no
    // pre-pass or contrast.
    if (colourMode == 4) {
        std::memcpy(picture, mosaic, static_cast<size_t>(width) * height);
        return;
    }
    contrast = std::clamp(contrast, 1, 32);
    // Only RGGB has the Sharp chain, the turned RGB path and the flipped grey paths.
    if (phase_ == MosaicPhase::Rggb)
        convertRggb(width, height, picture, mosaic, contrast, colourMode, flipMode, planes);
    else convertReduced(width, height, picture, mosaic, contrast, colourMode, flipMode);
}

void FrameConverter::convertRggb(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast, int colourMode,
                                 int flipMode, const SharpPlanes &planes) const {
    switch (colourMode) {
    case 0:
    case 1:
        // Flips 0, 4 and 5 reach the default toRgb; for 4 and 5 the mosaic is already turned.
        switch (flipMode) {
        case 1: toRgbMirrored(width, height, picture, mosaic, contrast); break;
        case 2: toRgbUpsideDown(width, height, picture, mosaic, contrast); break;
        case 3:
            // sharpenMosaic uses picture as its scratch, so it must run before the conversion
            // writes the picture. It also applies the contrast, so toRgbTurned adds none.
            sharpenMosaic(mosaic, picture, width, height, contrast);
            toRgbTurned(width, height, picture, mosaic);
            break;
        default: toRgb(width, height, picture, mosaic, contrast); break;
        }
        // The edge rule gets the flip mode itself, and 4 and 5 fall into its default branch, as 0
        // does.
        applyRgbEdgeRule(picture, width, height, flipMode);
        // The Sharp chain works on the finished 24-bit picture, after the edge repair.
        if (colourMode == 1) sharpChain(picture, width, height, planes);
        return;
    case 2:
    case 3:
        // Grey modes sharpen for every flip, so toGrey below runs at the neutral contrast 16.
        sharpenMosaic(mosaic, picture, width, height, contrast);
        // Turned mosaics (flips 4, 5) convert as upright, like every other mode.
        toGrey(flipMode >= 4 ? 0 : flipMode, colourMode == 2 ? 3 : 1, width, height, picture, mosaic, 16);
        return;
    default: return;
    }
}

void FrameConverter::convertReduced(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast,
                                    int colourMode, int flipMode) const {
    switch (colourMode) {
    case 0:
        switch (flipMode) {
        case 0:
        // Flip 3 is converted and edge-repaired as upright here.
        case 3: toRgb(width, height, picture, mosaic, contrast); break;
        case 1: toRgbMirrored(width, height, picture, mosaic, contrast); break;
        case 2: toRgbUpsideDown(width, height, picture, mosaic, contrast); break;
        default: return;  // turned mosaics are not converted: the picture keeps its content
        }
        applyRgbEdgeRule(picture, width, height, flipMode == 3 ? 0 : flipMode);
        return;
    // Sharp mode gives the upright RGB conversion and edge rule whatever the flip, with no Sharp
    // chain.
    case 1:
        toRgb(width, height, picture, mosaic, contrast);
        applyRgbEdgeRule(picture, width, height, 0);
        return;
    case 2:
        // BW24 only for flip 0; other flips leave the picture as it was.
        if (flipMode == 0) toBw24(0, width, height, picture, mosaic, contrast);
        return;
    // Gray ignores the flip.
    case 3: toGray(0, width, height, picture, mosaic, contrast); return;
    default: return;
    }
}

}  // namespace zel::camlib
