/*
 * The scalar GBRG colour pre-pass, and the dispatch that picks it or the SSE2 or AVX2 build of the
 * same loop.
 */
#include "camlib/convert/GbrgColourPrepass.h"

#include <cstddef>

#include "camlib/convert/Contrast.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {

void gbrgColourPrepassReference(uint8_t *mosaic, int width, int height, int contrast) {
    // Cell rows stop while a row pair still remains below, so the last pair is untouched: height 6
    // does rows 0..3 and leaves 4 and 5.
    for (int y = 0; y + 2 < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            uint8_t *top = mosaic + static_cast<size_t>(y) * width + x;
            uint8_t *bottom = top + width;
            const int g0 = top[0], b = top[1], r = bottom[0], g1 = bottom[1];
            // Every value comes off the curve clamped to 0..255, G' too before red and blue use it.
            const int g = contrastCurve(contrast, (g0 + g1) >> 1);
            // d is half of green minus red. With g 120 and r 80, d is 20, red becomes 60 before
            // the curve, and blue loses d >> 2 = 5.
            const int d = (g - r) >> 1;
            top[0] = uint8_t(g);
            top[1] = contrastCurve(contrast, 2 * b - g - (d >> 2));
            bottom[0] = contrastCurve(contrast, r - d);
            bottom[1] = uint8_t(g);
        }
    }
}

namespace {
const SimdOperation<decltype(gbrgColourPrepassReference)> kGbrgColourPrepass{
    "gbrgColourPrepass",
    {
        {SimdLevel::Scalar, gbrgColourPrepassReference},
#if ZEL_SIMD_X86
        {SimdLevel::Sse2, gbrgColourPrepassSse2},
        {SimdLevel::Avx2, gbrgColourPrepassAvx2},
#endif
    }};
}  // namespace

void gbrgColourPrepass(uint8_t *mosaic, int width, int height, int contrast) {
    kGbrgColourPrepass(mosaic, width, height, contrast);
}

}  // namespace zel::camlib
