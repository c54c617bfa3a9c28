#include "camlib/convert/SharpChain.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "camlib/convert/BgrPlanes.h"
#include "camlib/convert/Contrast.h"
#include "camlib/convert/EdgeMeasureRow.h"
#include "camlib/convert/PlaneFilters.h"
#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

constexpr int kEdgeThreshold = 1000;

// ---- fast path: one pass down the picture with four-row rings in the work planes ----
// Every intermediate value but the edge measure fits 16 bits without saturating (L <= 765,
// its box sum <= 6885, 10 x W - box sum of W within +-2550).

[[gnu::always_inline]] inline void smoothRow(const uint8_t *__restrict above, const uint8_t *__restrict row,
                                             const uint8_t *__restrict below, int16_t *__restrict out, int width) {
    out[0] = row[0];
    for (int x = 1; x <= width - 2; ++x)
        out[x] = static_cast<int16_t>((above[x - 1] + 2 * above[x] + above[x + 1] + 2 * row[x - 1] + 4 * row[x] +
                                       2 * row[x + 1] + below[x - 1] + 2 * below[x] + below[x + 1]) >> 4);
    out[width - 1] = row[width - 1];
}

[[gnu::always_inline]] inline void sumRow(const int16_t *__restrict b, const int16_t *__restrict g,
                                          const int16_t *__restrict r, int16_t *__restrict sum, int width) {
    for (int x = 0; x < width; ++x) sum[x] = static_cast<int16_t>(b[x] + g[x] + r[x]);
}

// One colour of a finished row: pushed from its 3x3 mean where the row is marked an edge.
[[gnu::always_inline]] inline void sharpenColourRow(const int16_t *__restrict a, const int16_t *__restrict m,
                                                    const int16_t *__restrict b, const int16_t *__restrict edge,
                                                    uint8_t *__restrict out, int width) {
    for (int x = 1; x <= width - 2; ++x) {
        const int box = a[x - 1] + a[x] + a[x + 1] + m[x - 1] + m[x] + m[x + 1] + b[x - 1] + b[x] + b[x + 1];
        const int v = m[x];
        out[x] = static_cast<uint8_t>(std::clamp(edge[x] != 0 ? 10 * v - box : v, 0, 255));
    }
}

// Row kernels of one instruction set. smooth: the Gaussian of interior row y of the three
// colour planes (rows y-1, y, y+1 given) and the sum of the results. finish: the edge
// mask of row y from the sum rows, then each colour's finished bytes.
struct RowKernels {
    void (*smooth)(const uint8_t *const *above, const uint8_t *const *row, const uint8_t *const *below,
                   int16_t *const *out, int16_t *sum, int width);
    void (*finish)(const int16_t *const *above, const int16_t *const *row, const int16_t *const *below,
                   const int16_t *const *sums, int16_t *edge, uint8_t *const *out, int width);
};

[[gnu::target("ssse3")]] void smoothSsse3(const uint8_t *const *above, const uint8_t *const *row,
                                          const uint8_t *const *below, int16_t *const *out, int16_t *sum, int width) {
    for (int c = 0; c < 3; ++c) smoothRow(above[c], row[c], below[c], out[c], width);
    sumRow(out[0], out[1], out[2], sum, width);
}

[[gnu::target("ssse3")]] void finishSsse3(const int16_t *const *above, const int16_t *const *row,
                                          const int16_t *const *below, const int16_t *const *sums, int16_t *edge,
                                          uint8_t *const *out, int width) {
    edge::markRowSsse3(sums[0], sums[1], sums[2], edge, width, kEdgeThreshold);
    for (int c = 0; c < 3; ++c) sharpenColourRow(above[c], row[c], below[c], edge, out[c], width);
}

[[gnu::target("avx2")]] inline __m256i loadWidened(const uint8_t *p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}
[[gnu::target("avx2")]] inline __m256i load16(const int16_t *p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

[[gnu::target("avx2")]] void smoothAvx2(const uint8_t *const *above, const uint8_t *const *row,
                                        const uint8_t *const *below, int16_t *const *out, int16_t *sum, int width) {
    int x = 1;
    for (; x + 16 <= width - 1; x += 16) {
        __m256i total = _mm256_setzero_si256();
        for (int c = 0; c < 3; ++c) {
            const uint8_t *a = above[c] + x, *m = row[c] + x, *b = below[c] + x;
            const __m256i corners = _mm256_add_epi16(_mm256_add_epi16(loadWidened(a - 1), loadWidened(a + 1)),
                                                     _mm256_add_epi16(loadWidened(b - 1), loadWidened(b + 1)));
            const __m256i sides = _mm256_add_epi16(_mm256_add_epi16(loadWidened(a), loadWidened(b)),
                                                   _mm256_add_epi16(loadWidened(m - 1), loadWidened(m + 1)));
            const __m256i v = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_add_epi16(corners, _mm256_slli_epi16(sides, 1)),
                                 _mm256_slli_epi16(loadWidened(m), 2)),
                4);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out[c] + x), v);
            total = _mm256_add_epi16(total, v);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(sum + x), total);
    }
    for (int c = 0; c < 3; ++c) {
        out[c][0] = row[c][0];
        out[c][width - 1] = row[c][width - 1];
        for (int i = x; i <= width - 2; ++i)
            out[c][i] = static_cast<int16_t>((above[c][i - 1] + 2 * above[c][i] + above[c][i + 1] + 2 * row[c][i - 1] +
                                              4 * row[c][i] + 2 * row[c][i + 1] + below[c][i - 1] + 2 * below[c][i] +
                                              below[c][i + 1]) >> 4);
    }
    sum[0] = static_cast<int16_t>(out[0][0] + out[1][0] + out[2][0]);
    for (int i = x; i < width; ++i) sum[i] = static_cast<int16_t>(out[0][i] + out[1][i] + out[2][i]);
}

[[gnu::target("avx2")]] void finishAvx2(const int16_t *const *above, const int16_t *const *row,
                                        const int16_t *const *below, const int16_t *const *sums, int16_t *edge,
                                        uint8_t *const *out, int width) {
    edge::markRowAvx2(sums[0], sums[1], sums[2], edge, width, kEdgeThreshold);
    int x = 1;
    for (; x + 16 <= width - 1; x += 16) {
        const __m256i mask = load16(edge + x);
        for (int c = 0; c < 3; ++c) {
            const int16_t *a = above[c] + x, *m = row[c] + x, *b = below[c] + x;
            const __m256i v = load16(m);
            const __m256i box = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_add_epi16(load16(a - 1), load16(a)), _mm256_add_epi16(load16(a + 1), load16(m - 1))),
                _mm256_add_epi16(_mm256_add_epi16(v, load16(m + 1)),
                                 _mm256_add_epi16(_mm256_add_epi16(load16(b - 1), load16(b)), load16(b + 1))));
            const __m256i pushed = _mm256_sub_epi16(_mm256_mullo_epi16(v, _mm256_set1_epi16(10)), box);
            const __m256i chosen = _mm256_blendv_epi8(v, pushed, mask);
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

constexpr RowKernels kSsse3Kernels{smoothSsse3, finishSsse3};
constexpr RowKernels kAvx2Kernels{smoothAvx2, finishAvx2};

void sharpChainRows(uint8_t *picture, int width, int height, const SharpPlanes &planes, const RowKernels &kernels) {
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    auto plane = [&](int c, int y) { return planes.bytes[c] + static_cast<size_t>(y & 3) * width; };
    auto smoothed = [&](int c, int y) { return planes.words[c] + static_cast<size_t>(y & 3) * width; };
    auto sum = [&](int y) { return planes.words[3] + static_cast<size_t>(y & 3) * width; };
    int16_t *edgeRow = planes.words[5];
    uint8_t *out[3];
    for (int c = 0; c < 3; ++c) out[c] = reinterpret_cast<uint8_t *>(planes.words[4]) + static_cast<size_t>(c) * width;

    for (int t = 0; t < height + 2; ++t) {
        if (t < height) bgr::splitRow(picture + t * rowBytes, plane(0, t), plane(1, t), plane(2, t), width);
        const int g = t - 1;  // row to smooth
        if (g >= 1 && g <= height - 3) {
            const uint8_t *above[3] = {plane(0, g - 1), plane(1, g - 1), plane(2, g - 1)};
            const uint8_t *row[3] = {plane(0, g), plane(1, g), plane(2, g)};
            const uint8_t *below[3] = {plane(0, g + 1), plane(1, g + 1), plane(2, g + 1)};
            int16_t *const results[3] = {smoothed(0, g), smoothed(1, g), smoothed(2, g)};
            kernels.smooth(above, row, below, results, sum(g), width);
        } else if (g >= 0 && g < height) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) smoothed(c, g)[x] = plane(c, g)[x];
                sum(g)[x] = static_cast<int16_t>(smoothed(0, g)[x] + smoothed(1, g)[x] + smoothed(2, g)[x]);
            }
        }
        const int f = t - 2;  // row to finish
        if (f < 0 || f >= height) continue;
        for (int c = 0; c < 3; ++c) {
            const int16_t *s = smoothed(c, f);
            out[c][0] = static_cast<uint8_t>(s[0]);
            out[c][width - 1] = static_cast<uint8_t>(s[width - 1]);
            if (f == 0 || f == height - 1)
                for (int x = 1; x <= width - 2; ++x) out[c][x] = static_cast<uint8_t>(s[x]);
        }
        if (f >= 1 && f <= height - 2) {
            const int16_t *above[3] = {smoothed(0, f - 1), smoothed(1, f - 1), smoothed(2, f - 1)};
            const int16_t *row[3] = {smoothed(0, f), smoothed(1, f), smoothed(2, f)};
            const int16_t *below[3] = {smoothed(0, f + 1), smoothed(1, f + 1), smoothed(2, f + 1)};
            const int16_t *sums[3] = {sum(f - 1), sum(f), sum(f + 1)};
            kernels.finish(above, row, below, sums, edgeRow, out, width);
        }
        bgr::mergeRow(out[0], out[1], out[2], picture + f * rowBytes, width);
    }
}

}  // namespace

void sharpChainReference(uint8_t *picture, int width, int height, const SharpPlanes &planes) {
    const size_t n = static_cast<size_t>(width) * height;
    uint8_t *p[3] = {planes.bytes[0], planes.bytes[1], planes.bytes[2]};
    uint8_t *scratch = planes.bytes[3];
    int16_t *w[3] = {planes.words[0], planes.words[1], planes.words[2]};
    int16_t *sum = planes.words[3], *boxedSum = planes.words[4], *edge = planes.words[5];
    int16_t *t1 = planes.words[6], *t2 = planes.words[7];

    splitPlanes(picture, p[0], p[1], p[2], n);
    for (int c = 0; c < 3; ++c) {
        gaussianSmooth(p[c], scratch, width, height);
        for (size_t i = 0; i < n; ++i) w[c][i] = scratch[i];
    }
    for (size_t i = 0; i < n; ++i) sum[i] = static_cast<int16_t>(saturate16(w[0][i] + w[1][i] + w[2][i]));
    boxSum(sum, boxedSum, width, height);
    edgeMeasure(sum, boxedSum, edge, width, height);
    for (int c = 0; c < 3; ++c) {
        boxSum(w[c], t1, width, height);
        for (size_t i = 0; i < n; ++i) {
            // The edge measure is 0 outside rows 1 .. height-2 and columns 1 .. width-2.
            t2[i] = edge[i] > kEdgeThreshold
                        ? static_cast<int16_t>(saturate16(w[c][i] + saturate16(saturate16(9 * w[c][i]) - t1[i])))
                        : w[c][i];
            p[c][i] = static_cast<uint8_t>(std::clamp<int>(t2[i], 0, 255));
        }
    }
    mergePlanes(p[0], p[1], p[2], picture, n);
}

void sharpChain(uint8_t *picture, int width, int height, const SharpPlanes &planes) {
    switch (simdLevel()) {
    case SimdLevel::Scalar: sharpChainReference(picture, width, height, planes); return;
    case SimdLevel::Ssse3: sharpChainRows(picture, width, height, planes, kSsse3Kernels); return;
    case SimdLevel::Avx2: sharpChainRows(picture, width, height, planes, kAvx2Kernels); return;
    }
}

}  // namespace zel::camlib
