/*
 * Sets the mask entries for columns 1 .. width-2 of a row from the 3x3 edge measure, sixteen
 * columns per AVX2 step, leaving the columns after the last full step to measureAt.
 */
#include "camlib/convert/EdgeMeasureRow.h"

#include <immintrin.h>

namespace zel::camlib::edge {

void markRowAvx2(const int16_t *a, const int16_t *m, const int16_t *b, int16_t *mask, int width, int threshold) {
    const __m256i nine = _mm256_set1_epi16(9), limit = _mm256_set1_epi16(static_cast<short>(threshold));
    int x = 1;
    // Loads reach column x + 16, so the bound keeps them at width-1 at most: with width 18 one
    // block covers columns 1 .. 16.
    for (; x + 16 <= width - 1; x += 16) {
        __m256i q[9];
        const int16_t *rows[3] = {a, m, b};
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j)
                q[3 * r + j] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[r] + x - 1 + j));
        __m256i box = q[0];
        for (int i = 1; i < 9; ++i) box = _mm256_add_epi16(box, q[i]);
        __m256i e = _mm256_setzero_si256();
        for (int i = 0; i < 9; ++i)
            e = _mm256_adds_epi16(e, _mm256_abs_epi16(_mm256_sub_epi16(_mm256_mullo_epi16(q[i], nine), box)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(mask + x), _mm256_cmpgt_epi16(e, limit));
    }
    for (; x <= width - 2; ++x) mask[x] = measureAt(a, m, b, x) > threshold ? -1 : 0;
}

}  // namespace zel::camlib::edge
