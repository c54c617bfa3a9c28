/*
 * Reduces a picture to its grey copy. run sizes the output and calls the dispatched level, which
 * sums each 8 x 8 block's bytes and rounds the mean.
 */
#include "pages/GreyDownscale.h"

#include "platform/sys/SimdDispatch.h"

namespace zel::pages {

void GreyDownscale::reference(const uint8_t *picture, int width, int height, ptrdiff_t stride, int channels,
                              uint8_t *out) {
    const int outWidth = width / factor, outHeight = height / factor;
    // With 3 channels a block holds 192 bytes, and the largest sum, 192 * 255 = 48960, fits
    // easily.
    const uint32_t bytes = uint32_t(factor * factor * channels);
    const int span = factor * channels;  // bytes of one block's row
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            uint32_t sum = 0;
            for (int r = 0; r < factor; ++r) {
                const uint8_t *p = picture + ptrdiff_t(y * factor + r) * stride + ptrdiff_t(x) * span;
                for (int k = 0; k < span; ++k) sum += p[k];
            }
            // Adding half the byte count before dividing rounds to the nearest value: a sum of 96
            // over 64 bytes gives (96 + 32) / 64 = 2.
            out[size_t(y) * size_t(outWidth) + size_t(x)] = uint8_t((sum + bytes / 2) / bytes);
        }
    }
}

namespace {
// The levels are registered under the name greyDownscale; the SSE2 entry exists only when
// ZEL_SIMD_X86 is set.
const SimdOperation<decltype(GreyDownscale::reference)> kDownscale{"greyDownscale",
                                                                   {
                                                                       {SimdLevel::Scalar, GreyDownscale::reference},
#if ZEL_SIMD_X86
                                                                       {SimdLevel::Sse2, GreyDownscale::sse2},
#endif
                                                                   }};
}  // namespace

void GreyDownscale::run(const uint8_t *picture, int width, int height, ptrdiff_t stride, int channels, GreyImage &out) {
    out.width = width / factor;
    out.height = height / factor;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    // A picture narrower or lower than 8 pixels gives an empty copy, and no level is called to
    // write zero bytes.
    if (!out.pixels.empty()) kDownscale(picture, width, height, stride, channels, out.pixels.data());
}

}  // namespace zel::pages
