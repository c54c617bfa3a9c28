#pragma once
// The 3x3 edge measure of one row of a 16-bit sum plane, packed: marks the columns
// 1 .. width-2 whose measure exceeds a threshold. Shared by the Sharp chain and the still
// interpolation. Terms and sum saturate at 32767 as in the plane filters.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace zel::camlib::edge {

// The measure of column x from the rows above, at and below it.
inline int measureAt(const int16_t *a, const int16_t *m, const int16_t *b, int x) {
    const int box = a[x - 1] + a[x] + a[x + 1] + m[x - 1] + m[x] + m[x + 1] + b[x - 1] + b[x] + b[x + 1];
    int e = 0;
    for (const int16_t *r : {a, m, b})
        for (int j = -1; j <= 1; ++j) e = std::min(32767, e + std::abs(9 * r[x + j] - box));
    return e;
}

// mask[x] = -1 where the measure exceeds threshold, else 0, for x = 1 .. width-2.
[[gnu::target("avx2")]] inline void markRowAvx2(const int16_t *a, const int16_t *m, const int16_t *b,
                                                int16_t *mask, int width, int threshold) {
    const __m256i nine = _mm256_set1_epi16(9), limit = _mm256_set1_epi16(static_cast<short>(threshold));
    int x = 1;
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

[[gnu::target("ssse3")]] inline void markRowSsse3(const int16_t *a, const int16_t *m, const int16_t *b,
                                                  int16_t *mask, int width, int threshold) {
    const __m128i nine = _mm_set1_epi16(9), limit = _mm_set1_epi16(static_cast<short>(threshold));
    int x = 1;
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
