/*
 * Smooths one interleaved row with AVX2. Each pass takes 16 bytes and widens them to 16-bit lanes,
 * so that the 1-2-1 / 2-4-2 / 1-2-1 sum of the nine neighbours can be formed. The sum is shifted
 * down by 4 and packed back to bytes, and a scalar tail finishes the row.
 */
#include "camlib/convert/StillSmoothing.h"

#include <immintrin.h>

namespace zel::camlib {

namespace {
inline __m256i loadWidened(const uint8_t *p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}
}  // namespace

void smoothRowAvx2(const uint8_t *above, const uint8_t *row, const uint8_t *below, uint8_t *out, int width) {
    // Neighbours are 3 bytes apart, so each channel mixes only with itself. Bytes 3 up to end skip
    // the first and last pixel; for example, width 10 gives bytes 3..26.
    const int end = 3 * (width - 1);
    int i = 3;
    // The widest load reads up to byte i+18, and since i+16 <= end, that is at most 3*width-1,
    // still inside the row.
    for (; i + 16 <= end; i += 16) {
        const __m256i corners =
            _mm256_add_epi16(_mm256_add_epi16(loadWidened(above + i - 3), loadWidened(above + i + 3)),
                             _mm256_add_epi16(loadWidened(below + i - 3), loadWidened(below + i + 3)));
        const __m256i sides = _mm256_add_epi16(_mm256_add_epi16(loadWidened(above + i), loadWidened(below + i)),
                                               _mm256_add_epi16(loadWidened(row + i - 3), loadWidened(row + i + 3)));
        // The largest sum is 16 * 255 = 4080, which fits 16 bits. After >> 4 it is at most 255, so
        // packus never clips.
        const __m256i v = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(corners, _mm256_slli_epi16(sides, 1)),
                                                             _mm256_slli_epi16(loadWidened(row + i), 2)),
                                            4);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
    }
    // The remaining bytes use the same weights one at a time.
    for (; i < end; ++i)
        out[i] = static_cast<uint8_t>((above[i - 3] + 2 * above[i] + above[i + 3] + 2 * row[i - 3] + 4 * row[i] +
                                       2 * row[i + 3] + below[i - 3] + 2 * below[i] + below[i + 3]) >>
                                      4);
}

}  // namespace zel::camlib
