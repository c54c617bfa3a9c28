// The SSE2 level of the grey down-scale: sums of absolute differences against zero add
// eight bytes at a time, so a pair of blocks of grey (16 bytes a row) or of colour (48
// bytes a row) takes one to three adds per row.
#include <emmintrin.h>

#include "pages/GreyDownscale.h"

namespace zel::pages {

void GreyDownscale::sse2(const uint8_t *picture, int width, int height, ptrdiff_t stride, int channels, uint8_t *out) {
    if (channels != 1 && channels != 3) {
        reference(picture, width, height, stride, channels, out);
        return;
    }
    const int outWidth = width / factor, outHeight = height / factor;
    const uint32_t bytes = uint32_t(factor * factor * channels);
    const int span = factor * channels;
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < outHeight; ++y) {
        const uint8_t *top = picture + ptrdiff_t(y * factor) * stride;
        uint8_t *o = out + size_t(y) * size_t(outWidth);
        int x = 0;
        for (; x + 2 <= outWidth; x += 2) {
            __m128i first = zero, second = zero;  // 64-bit lanes: partial sums of the two blocks
            for (int r = 0; r < factor; ++r) {
                const uint8_t *p = top + ptrdiff_t(r) * stride + ptrdiff_t(x) * span;
                const __m128i a = _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), zero);
                if (channels == 1) {
                    first = _mm_add_epi64(first, a);
                    continue;
                }
                const __m128i b = _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)), zero);
                const __m128i c = _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32)), zero);
                // Block one: bytes 0..23 (both halves of a, low half of b); block two: 24..47.
                first = _mm_add_epi64(first, _mm_add_epi64(a, _mm_unpacklo_epi64(b, zero)));
                second = _mm_add_epi64(second, _mm_add_epi64(c, _mm_unpackhi_epi64(b, zero)));
            }
            uint32_t s0, s1;
            if (channels == 1) {
                s0 = uint32_t(_mm_cvtsi128_si32(first));
                s1 = uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(first, zero)));
            } else {
                s0 = uint32_t(_mm_cvtsi128_si32(first)) + uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(first, zero)));
                s1 =
                    uint32_t(_mm_cvtsi128_si32(second)) + uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(second, zero)));
            }
            o[x] = uint8_t((s0 + bytes / 2) / bytes);
            o[x + 1] = uint8_t((s1 + bytes / 2) / bytes);
        }
        if (x < outWidth)  // an odd last block: the reference's loop for one block
            reference(top + ptrdiff_t(x) * span, factor, factor, stride, channels, o + x);
    }
}

}  // namespace zel::pages
