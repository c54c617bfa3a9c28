#include "camlib/convert/StillInterpolation.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "camlib/convert/BgrPlanes.h"
#include "camlib/convert/Contrast.h"
#include "camlib/convert/EdgeMeasureRow.h"
#include "camlib/convert/PlaneFilters.h"
#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

constexpr int kEdgeThreshold = 1024;

// The refined value of the site row[x] of a plane, from its rows above and below.
inline uint8_t refine(const uint8_t *above, const uint8_t *row, const uint8_t *below, int x, const int32_t *weights) {
    const int g = row[x];
    int numerator = 100 * g, denominator = 100;
    auto add = [&](int v, int base) {
        const int w = weights[base + std::abs(g - v)];
        numerator += w * v;
        denominator += w;
    };
    add(above[x], 256);
    add(below[x], 256);
    add(row[x - 1], 256);
    add(row[x + 1], 256);
    add(above[x - 1], 512);
    add(above[x + 1], 512);
    add(below[x - 1], 512);
    add(below[x + 1], 512);
    return static_cast<uint8_t>(std::clamp(6 * g - (5 * numerator) / denominator, 0, 255));
}

// ---- fast path: one pass down the picture with four-row rings of the colour planes and
// their sum; the edge mask is packed, the refinement runs on the marked pixels only ----

using MarkRow = void (*)(const int16_t *, const int16_t *, const int16_t *, int16_t *, int, int);

[[gnu::always_inline]] inline void sumRow(const uint8_t *__restrict b, const uint8_t *__restrict g,
                                          const uint8_t *__restrict r, int16_t *__restrict sum, int width) {
    for (int x = 0; x < width; ++x) sum[x] = static_cast<int16_t>(b[x] + g[x] + r[x]);
}
[[gnu::target("avx2")]] void sumRowAvx2(const uint8_t *b, const uint8_t *g, const uint8_t *r, int16_t *sum, int width) {
    sumRow(b, g, r, sum, width);
}
[[gnu::target("ssse3")]] void sumRowSsse3(const uint8_t *b, const uint8_t *g, const uint8_t *r, int16_t *sum, int width) {
    sumRow(b, g, r, sum, width);
}

// Weights of a pair of neighbours: entry 256 da + dd holds the weight of an orthogonal
// neighbour at difference da in its low half and that of a diagonal one at difference dd in
// its high half, so that one gather serves two neighbours.
constexpr int kPairEntries = 256 * 256;

void buildPairWeights(const int32_t *weights, int32_t *pairs) {
    for (int da = 0; da < 256; ++da)
        for (int dd = 0; dd < 256; ++dd) pairs[256 * da + dd] = weights[256 + da] | weights[512 + dd] << 16;
}

// The weight tables of a refinement: the range weights, and for the AVX2 rows the pairs.
struct RefineWeights {
    const int32_t *weights;
    const int32_t *pairs;
};

using RefineRow = void (*)(const uint8_t *const *above, const uint8_t *const *row, const uint8_t *const *below,
                           const int16_t *edge, uint8_t *out, int width, const RefineWeights &tables);

void refineRowScalar(const uint8_t *const *above, const uint8_t *const *row, const uint8_t *const *below,
                     const int16_t *edge, uint8_t *out, int width, const RefineWeights &tables) {
    for (int x = 1; x <= width - 2; ++x) {
        if (edge[x] == 0) continue;
        for (int c = 0; c < 3; ++c) out[3 * x + c] = refine(above[c], row[c], below[c], x, tables.weights);
    }
}

[[gnu::target("avx2")]] inline __m256i load8Widened(const uint8_t *p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)));
}

// Eight sites at a time. Each gather fetches the weights of an orthogonal and a diagonal
// neighbour as two 16-bit halves; one multiply-add against the two values packed the same
// way adds both products. Weights are below 64 and values below 256, so every product and
// the four summed halves stay exact. The quotient 5N / D is below 2^24 over a divisor
// below 500, so a single-precision division truncates to the exact integer. The refined
// pixels are blended into the row by the edge marks.
[[gnu::target("avx2")]] void refineRowAvx2(const uint8_t *const *above, const uint8_t *const *row,
                                           const uint8_t *const *below, const int16_t *edge, uint8_t *out, int width,
                                           const RefineWeights &tables) {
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
                numerator = _mm256_add_epi32(numerator, _mm256_madd_epi16(w, _mm256_or_si256(vo, _mm256_slli_epi32(vd, 16))));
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
        const __m128i low = _mm_or_si128(_mm_shuffle_epi8(blueGreen, blueGreenLow), _mm_shuffle_epi8(refined[2], redLow));
        const __m128i high = _mm_or_si128(_mm_shuffle_epi8(blueGreen, blueGreenHigh), _mm_shuffle_epi8(refined[2], redHigh));
        const __m128i marked = _mm_packs_epi16(marks, marks);
        uint8_t *o = out + 3 * x;
        const __m128i oldLow = _mm_loadu_si128(reinterpret_cast<const __m128i *>(o));
        const __m128i oldHigh = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(o + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_blendv_epi8(oldLow, low, _mm_shuffle_epi8(marked, spreadLow)));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(o + 16),
                         _mm_blendv_epi8(oldHigh, high, _mm_shuffle_epi8(marked, spreadHigh)));
    }
    for (; x <= width - 2; ++x) {
        if (edge[x] == 0) continue;
        for (int c = 0; c < 3; ++c) out[3 * x + c] = refine(above[c], row[c], below[c], x, tables.weights);
    }
}

void refineRows(uint8_t *picture, int width, int height, const RefineWeights &tables, MarkRow markRow,
                void (*sumRowOf)(const uint8_t *, const uint8_t *, const uint8_t *, int16_t *, int),
                RefineRow refineRow) {
    std::vector<uint8_t> planes(12 * static_cast<size_t>(width));  // 3 colours x 4 rows
    std::vector<int16_t> sums(4 * static_cast<size_t>(width)), edge(width);
    auto plane = [&](int c, int y) { return planes.data() + (static_cast<size_t>(c) * 4 + (y & 3)) * width; };
    auto sum = [&](int y) { return sums.data() + static_cast<size_t>(y & 3) * width; };
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    for (int t = 0; t < height; ++t) {
        bgr::splitRow(picture + t * rowBytes, plane(0, t), plane(1, t), plane(2, t), width);
        sumRowOf(plane(0, t), plane(1, t), plane(2, t), sum(t), width);
        const int y = t - 1;
        if (y < 1 || y > height - 2) continue;
        markRow(sum(y - 1), sum(y), sum(y + 1), edge.data(), width, kEdgeThreshold - 1);
        const uint8_t *above[3] = {plane(0, y - 1), plane(1, y - 1), plane(2, y - 1)};
        const uint8_t *row[3] = {plane(0, y), plane(1, y), plane(2, y)};
        const uint8_t *below[3] = {plane(0, y + 1), plane(1, y + 1), plane(2, y + 1)};
        refineRow(above, row, below, edge.data(), picture + y * rowBytes, width, tables);
    }
}

}  // namespace

void stillInterpolateReference(const FrameConverter &converter, int width, int height, uint8_t *picture,
                               uint8_t *mosaic, int contrast, const int32_t *rangeWeightsInt) {
    converter.convertStill(width, height, picture, mosaic, contrast);
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<uint8_t> planes(3 * n);
    std::vector<int16_t> wide(3 * static_cast<size_t>(width) * (height + 1));
    std::vector<int16_t> measures(3 * n);
    uint8_t *p[3] = {planes.data(), planes.data() + n, planes.data() + 2 * n};
    int16_t *sum = measures.data(), *boxedSum = sum + n, *edge = boxedSum + n;

    splitPlanes(picture, p[0], p[1], p[2], n);
    for (int c = 0; c < 3; ++c)
        for (size_t i = 0; i < n; ++i) wide[c * n + i] = p[c][i];
    for (size_t i = 0; i < n; ++i) sum[i] = static_cast<int16_t>(saturate16(wide[i] + wide[n + i] + wide[2 * n + i]));
    boxSum(sum, boxedSum, width, height);
    edgeMeasure(sum, boxedSum, edge, width, height);
    for (int y = 1; y <= height - 2; ++y)
        for (int x = 1; x <= width - 2; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (edge[i] < kEdgeThreshold) continue;
            for (int c = 0; c < 3; ++c)
                picture[3 * i + c] = refine(p[c] + i - width, p[c] + i, p[c] + i + width, 0, rangeWeightsInt);
        }
}

void stillInterpolate(const FrameConverter &converter, int width, int height, uint8_t *picture, uint8_t *mosaic,
                      int contrast, const int32_t *rangeWeightsInt) {
    switch (simdLevel()) {
    case SimdLevel::Scalar:
        stillInterpolateReference(converter, width, height, picture, mosaic, contrast, rangeWeightsInt);
        return;
    case SimdLevel::Ssse3:
        converter.convertStill(width, height, picture, mosaic, contrast);
        refineRows(picture, width, height, RefineWeights{rangeWeightsInt, nullptr}, edge::markRowSsse3, sumRowSsse3,
                   refineRowScalar);
        return;
    case SimdLevel::Avx2: {
        converter.convertStill(width, height, picture, mosaic, contrast);
        std::vector<int32_t> pairs(kPairEntries);
        buildPairWeights(rangeWeightsInt, pairs.data());
        refineRows(picture, width, height, RefineWeights{rangeWeightsInt, pairs.data()}, edge::markRowAvx2, sumRowAvx2,
                   refineRowAvx2);
        return;
    }
    }
}

}  // namespace zel::camlib
