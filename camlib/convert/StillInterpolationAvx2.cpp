#include "camlib/convert/StillInterpolationRows.h"

#include <immintrin.h>

#include "camlib/convert/BgrRows.h"
#include "camlib/convert/EdgeMeasureRow.h"

namespace zel::camlib {
namespace {

// A plain loop the compiler vectorises for this level.
void sumRow(const uint8_t *__restrict b, const uint8_t *__restrict g, const uint8_t *__restrict r,
            int16_t *__restrict sum, int width) {
    for (int x = 0; x < width; ++x) sum[x] = static_cast<int16_t>(b[x] + g[x] + r[x]);
}

inline __m256i load8Widened(const uint8_t *p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)));
}

// Eight sites at a time. Each gather fetches the weights of an orthogonal and a diagonal
// neighbour as two 16-bit halves; one multiply-add against the two values packed the same
// way adds both products. Weights are below 64 and values below 256, so every product and
// the four summed halves stay exact. The quotient 5N / D is below 2^24 over a divisor
// below 500, so a single-precision division truncates to the exact integer. The refined
// pixels are blended into the row by the edge marks.
void refineRowAvx2(const uint8_t *const *above, const uint8_t *const *row, const uint8_t *const *below,
                   const int16_t *edge, uint8_t *out, int width, const RefineWeights &tables) {
    // Blue and green of eight pixels in one vector (bytes 0-7, 8-15), red in another,
    // interleaved into 24 bytes; the eight marks spread to the three bytes of each pixel.
    const __m128i blueGreenLow = _mm_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
    const __m128i redLow = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    const __m128i blueGreenHigh = _mm_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i redHigh = _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i spreadLow = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i spreadHigh = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    const int *pairs = reinterpret_cast<const int *>(tables.pairs);
    int x = 1;
    for (; x + 8 <= width - 1; x += 8) {
        const __m128i marks = _mm_loadu_si128(reinterpret_cast<const __m128i *>(edge + x));
        if (_mm_testz_si128(marks, marks)) continue;
        __m128i refined[3];
        for (int c = 0; c < 3; ++c) {
            const uint8_t *a = above[c] + x, *m = row[c] + x, *b = below[c] + x;
            const __m256i g = load8Widened(m);
            __m256i numerator = _mm256_madd_epi16(g, _mm256_set1_epi32(100)), weightHalves = _mm256_setzero_si256();
            const uint8_t *orthogonal[4] = {a, b, m - 1, m + 1}, *diagonal[4] = {a - 1, a + 1, b - 1, b + 1};
            for (int k = 0; k < 4; ++k) {
                const __m256i vo = load8Widened(orthogonal[k]), vd = load8Widened(diagonal[k]);
                const __m256i index = _mm256_or_si256(_mm256_slli_epi32(_mm256_abs_epi32(_mm256_sub_epi32(g, vo)), 8),
                                                      _mm256_abs_epi32(_mm256_sub_epi32(g, vd)));
                const __m256i w = _mm256_i32gather_epi32(pairs, index, 4);
                numerator =
                    _mm256_add_epi32(numerator, _mm256_madd_epi16(w, _mm256_or_si256(vo, _mm256_slli_epi32(vd, 16))));
                weightHalves = _mm256_add_epi32(weightHalves, w);
            }
            const __m256i denominator = _mm256_add_epi32(
                _mm256_set1_epi32(100), _mm256_add_epi32(_mm256_and_si256(weightHalves, _mm256_set1_epi32(0xFFFF)),
                                                         _mm256_srli_epi32(weightHalves, 16)));
            const __m256i quotient = _mm256_cvttps_epi32(
                _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_slli_epi32(numerator, 2), numerator)),
                              _mm256_cvtepi32_ps(denominator)));
            const __m256i r = _mm256_sub_epi32(_mm256_madd_epi16(g, _mm256_set1_epi32(6)), quotient);
            const __m128i r16 = _mm_packs_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
            refined[c] = _mm_packus_epi16(r16, r16);
        }
        const __m128i blueGreen = _mm_unpacklo_epi64(refined[0], refined[1]);
        const __m128i low =
            _mm_or_si128(_mm_shuffle_epi8(blueGreen, blueGreenLow), _mm_shuffle_epi8(refined[2], redLow));
        const __m128i high =
            _mm_or_si128(_mm_shuffle_epi8(blueGreen, blueGreenHigh), _mm_shuffle_epi8(refined[2], redHigh));
        const __m128i marked = _mm_packs_epi16(marks, marks);
        uint8_t *o = out + 3 * x;
        const __m128i oldLow = _mm_loadu_si128(reinterpret_cast<const __m128i *>(o));
        const __m128i oldHigh = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(o + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o),
                         _mm_blendv_epi8(oldLow, low, _mm_shuffle_epi8(marked, spreadLow)));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(o + 16),
                         _mm_blendv_epi8(oldHigh, high, _mm_shuffle_epi8(marked, spreadHigh)));
    }
    for (; x <= width - 2; ++x) {
        if (edge[x] == 0) continue;
        for (int c = 0; c < 3; ++c) out[3 * x + c] = refineSite(above[c], row[c], below[c], x, tables.weights);
    }
}

}  // namespace

const StillRowKernels kStillRowsAvx2{bgr::splitRow, sumRow, edge::markRowAvx2, refineRowAvx2};

}  // namespace zel::camlib
