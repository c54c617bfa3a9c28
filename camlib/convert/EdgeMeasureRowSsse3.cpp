/*
 * Marks the edge pixels of one row: for row m, with a above and b below, each column 1 .. width-2
 * gets -1 in mask when the 3x3 sum of |9 q - box| exceeds threshold, and 0 otherwise.
 */
#include "camlib/convert/EdgeMeasureRow.h"

#include <immintrin.h>

namespace zel::camlib::edge {

void markRowSsse3(const int16_t *a, const int16_t *m, const int16_t *b, int16_t *mask, int width, int threshold) {
    const __m128i nine = _mm_set1_epi16(9), limit = _mm_set1_epi16(static_cast<short>(threshold));
    int x = 1;
    // Eight columns per step while the rightmost read, column x + 8, stays within width - 1. With
    // width 20 this runs x = 1 and 9, and the scalar tail does 17 and 18.
    for (; x + 8 <= width - 1; x += 8) {
        __m128i q[9];
        const int16_t *rows[3] = {a, m, b};
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j)
                q[3 * r + j] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[r] + x - 1 + j));
        __m128i box = q[0];
        for (int i = 1; i < 9; ++i) box = _mm_add_epi16(box, q[i]);
        __m128i e = _mm_setzero_si128();
        for (int i = 0; i < 9; ++i)
            e = _mm_adds_epi16(e, _mm_abs_epi16(_mm_sub_epi16(_mm_mullo_epi16(q[i], nine), box)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(mask + x), _mm_cmpgt_epi16(e, limit));
    }
    for (; x <= width - 2; ++x) mask[x] = measureAt(a, m, b, x) > threshold ? -1 : 0;
}

}  // namespace zel::camlib::edge
