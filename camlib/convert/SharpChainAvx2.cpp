/*
 * Supplies the AVX2 row kernels of the Sharp chain. smoothAvx2 widens sixteen bytes at a time to
 * 16-bit lanes, applies the Gaussian to each colour plane and adds the three results into the sum
 * row. finishAvx2 marks the edge row from three sum rows, then blends the pushed value into the
 * smoothed one under that mask for each colour. Columns the 16-wide loops cannot reach are
 * finished by scalar loops doing the same arithmetic.
 */
#include "camlib/convert/SharpChainRows.h"

#include <immintrin.h>

#include <algorithm>

#include "camlib/convert/BgrRows.h"
#include "camlib/convert/EdgeMeasureRow.h"

namespace zel::camlib {
namespace {

inline __m256i loadWidened(const uint8_t *p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}
inline __m256i load16(const int16_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }

void smoothAvx2(const uint8_t *const *above, const uint8_t *const *row, const uint8_t *const *below,
                int16_t *const *out, int16_t *sum, int width) {
    int x = 1;
    // A block covers columns x .. x+15 and its right neighbours reach x+16, so it needs x+16 <=
    // width-1. For width 40 the blocks start at 1 and 17, and columns 33 .. 38 go to the scalar
    // tail.
    for (; x + 16 <= width - 1; x += 16) {
        __m256i total = _mm256_setzero_si256();
        for (int c = 0; c < 3; ++c) {
            const uint8_t *a = above[c] + x, *m = row[c] + x, *b = below[c] + x;
            const __m256i corners = _mm256_add_epi16(_mm256_add_epi16(loadWidened(a - 1), loadWidened(a + 1)),
                                                     _mm256_add_epi16(loadWidened(b - 1), loadWidened(b + 1)));
            const __m256i sides = _mm256_add_epi16(_mm256_add_epi16(loadWidened(a), loadWidened(b)),
                                                   _mm256_add_epi16(loadWidened(m - 1), loadWidened(m + 1)));
            // Corners weigh 1, sides 2 and the centre 4, a total of 16, so the shift by 4 divides
            // by the weight: an even field of 200 gives 3200 >> 4 = 200. The largest sum, 255 x 16
            // = 4080, fits a 16-bit lane.
            const __m256i v = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(corners, _mm256_slli_epi16(sides, 1)),
                                                                 _mm256_slli_epi16(loadWidened(m), 2)),
                                                4);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out[c] + x), v);
            total = _mm256_add_epi16(total, v);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(sum + x), total);
    }
    for (int c = 0; c < 3; ++c) {
        // Border columns take the unfiltered value, and the inner loop finishes the columns after
        // the last full block.
        out[c][0] = row[c][0];
        out[c][width - 1] = row[c][width - 1];
        for (int i = x; i <= width - 2; ++i)
            out[c][i] = static_cast<int16_t>((above[c][i - 1] + 2 * above[c][i] + above[c][i + 1] + 2 * row[c][i - 1] +
                                              4 * row[c][i] + 2 * row[c][i + 1] + below[c][i - 1] + 2 * below[c][i] +
                                              below[c][i + 1]) >>
                                             4);
    }
    // The sum row covers column 0 and every column from x through the border at width-1; the
    // blocks already wrote columns 1 .. x-1.
    sum[0] = static_cast<int16_t>(out[0][0] + out[1][0] + out[2][0]);
    for (int i = x; i < width; ++i) sum[i] = static_cast<int16_t>(out[0][i] + out[1][i] + out[2][i]);
}

void finishAvx2(const int16_t *const *above, const int16_t *const *row, const int16_t *const *below,
                const int16_t *const *sums, int16_t *edge, uint8_t *const *out, int width) {
    edge::markRowAvx2(sums[0], sums[1], sums[2], edge, width, kSharpEdgeThreshold);
    int x = 1;
    for (; x + 16 <= width - 1; x += 16) {
        const __m256i mask = load16(edge + x);
        for (int c = 0; c < 3; ++c) {
            const int16_t *a = above[c] + x, *m = row[c] + x, *b = below[c] + x;
            const __m256i v = load16(m);
            const __m256i box = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_add_epi16(load16(a - 1), load16(a)),
                                 _mm256_add_epi16(load16(a + 1), load16(m - 1))),
                _mm256_add_epi16(_mm256_add_epi16(v, load16(m + 1)),
                                 _mm256_add_epi16(_mm256_add_epi16(load16(b - 1), load16(b)), load16(b + 1))));
            // 10v - box is v plus nine times its distance from the 3x3 mean: v = 100 among eight
            // 90s gives a box of 820 and a result of 180. The blend selects per byte by its top
            // bit, so a marked lane needs both of its bytes' top bits set.
            const __m256i pushed = _mm256_sub_epi16(_mm256_mullo_epi16(v, _mm256_set1_epi16(10)), box);
            const __m256i chosen = _mm256_blendv_epi8(v, pushed, mask);
            // Packing the two 128-bit halves, rather than the 256-bit pair, keeps the sixteen
            // columns in order. The unsigned-saturating pack clamps to 0 .. 255, as the scalar
            // tail's clamp does.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out[c] + x),
                             _mm_packus_epi16(_mm256_castsi256_si128(chosen), _mm256_extracti128_si256(chosen, 1)));
        }
    }
    for (int c = 0; c < 3; ++c) {
        const int16_t *a = above[c], *m = row[c], *b = below[c];
        for (int i = x; i <= width - 2; ++i) {
            const int box = a[i - 1] + a[i] + a[i + 1] + m[i - 1] + m[i] + m[i + 1] + b[i - 1] + b[i] + b[i + 1];
            out[c][i] = static_cast<uint8_t>(std::clamp(edge[i] != 0 ? 10 * m[i] - box : int(m[i]), 0, 255));
        }
    }
}

}  // namespace

const SharpRowKernels kSharpRowsAvx2{bgr::splitRow, bgr::mergeRow, smoothAvx2, finishAvx2};

}  // namespace zel::camlib
