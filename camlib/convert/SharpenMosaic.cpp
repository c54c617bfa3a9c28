/*
 * Holds the scalar reference of the mosaic sharpening and its dispatch. The reference copies the
 * mosaic to scratch and rewrites rows 2 .. height-3 from that copy, so it reads only unmodified
 * neighbours whatever the visiting order.
 */
#include "camlib/convert/SharpenMosaic.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "camlib/convert/Contrast.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {

void sharpenMosaicReference(uint8_t *mosaic, uint8_t *scratch, int width, int height, int contrast) {
    std::memcpy(scratch, mosaic, static_cast<size_t>(width) * height);
    for (int y = 2; y <= height - 3; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            int v = scratch[i];
            // An odd x + y marks a green site: odd columns of even rows and even columns of odd
            // rows.
            if (((x + y) & 1) != 0) {
                const int around = scratch[i - 1] + scratch[i + 1] + scratch[i - width] + scratch[i + width];
                v = saturate16(2 * v - around / 4);
            }
            // Level 128 is fixed for any contrast: 128c >> 4 = 8c, and adding (16 - c) x 8 gives
            // 128. With c = 16 every value is left as it is.
            const int curved = saturate16(saturate16(saturate16(contrast * v) >> 4) + (16 - contrast) * 8);
            mosaic[i] = static_cast<uint8_t>(std::clamp(curved, 0, 255));
        }
    }
}

namespace {
// The x86 entries exist only when ZEL_SIMD_X86 is set.
const SimdOperation<decltype(sharpenMosaicReference)> kSharpenMosaic{"sharpenMosaic",
                                                                     {
                                                                         {SimdLevel::Scalar, sharpenMosaicReference},
#if ZEL_SIMD_X86
                                                                         {SimdLevel::Sse2, sharpenMosaicSse2},
                                                                         {SimdLevel::Avx2, sharpenMosaicAvx2},
#endif
                                                                     }};
}  // namespace

void sharpenMosaic(uint8_t *mosaic, uint8_t *scratch, int width, int height, int contrast) {
    kSharpenMosaic(mosaic, scratch, width, height, contrast);
}

}  // namespace zel::camlib
