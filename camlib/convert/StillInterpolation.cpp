#include "camlib/convert/StillInterpolation.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "camlib/convert/BgrPlanes.h"
#include "camlib/convert/Contrast.h"
#include "camlib/convert/PlaneFilters.h"
#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

constexpr int kEdgeThreshold = 1024;

// The refined value of the site p[0] of a plane with the given row stride.
inline uint8_t refine(const uint8_t *p, int stride, const int32_t *weights) {
    const int g = p[0];
    int numerator = 100 * g, denominator = 100;
    auto add = [&](int v, int base) {
        const int w = weights[base + std::abs(g - v)];
        numerator += w * v;
        denominator += w;
    };
    add(p[-stride], 256);
    add(p[stride], 256);
    add(p[-1], 256);
    add(p[1], 256);
    add(p[-stride - 1], 512);
    add(p[-stride + 1], 512);
    add(p[stride - 1], 512);
    add(p[stride + 1], 512);
    return static_cast<uint8_t>(std::clamp(6 * g - (5 * numerator) / denominator, 0, 255));
}

// ---- fast path: one pass with four-row rings of the colour planes ----

[[gnu::always_inline]] inline void markEdges(const uint8_t *const *above, const uint8_t *const *row,
                                             const uint8_t *const *below, uint8_t *__restrict edge, int width) {
    const uint8_t *__restrict a0 = above[0], *__restrict a1 = above[1], *__restrict a2 = above[2];
    const uint8_t *__restrict m0 = row[0], *__restrict m1 = row[1], *__restrict m2 = row[2];
    const uint8_t *__restrict b0 = below[0], *__restrict b1 = below[1], *__restrict b2 = below[2];
    for (int x = 1; x <= width - 2; ++x) {
        const int la = a0[x - 1] + a1[x - 1] + a2[x - 1], lb = a0[x] + a1[x] + a2[x], lc = a0[x + 1] + a1[x + 1] + a2[x + 1];
        const int ld = m0[x - 1] + m1[x - 1] + m2[x - 1], le = m0[x] + m1[x] + m2[x], lf = m0[x + 1] + m1[x + 1] + m2[x + 1];
        const int lg = b0[x - 1] + b1[x - 1] + b2[x - 1], lh = b0[x] + b1[x] + b2[x], li = b0[x + 1] + b1[x + 1] + b2[x + 1];
        const int box = la + lb + lc + ld + le + lf + lg + lh + li;
        const int e = std::abs(9 * la - box) + std::abs(9 * lb - box) + std::abs(9 * lc - box) +
                      std::abs(9 * ld - box) + std::abs(9 * le - box) + std::abs(9 * lf - box) +
                      std::abs(9 * lg - box) + std::abs(9 * lh - box) + std::abs(9 * li - box);
        edge[x] = e >= kEdgeThreshold;
    }
}

struct Rings {
    std::vector<uint8_t> planes;  // 3 colours x 4 rows, each row with one spare byte on either side
    int width;
    uint8_t *row(int c, int y) { return planes.data() + (static_cast<size_t>(c) * 4 + (y & 3)) * (width + 2) + 1; }
};

[[gnu::always_inline]] inline void refineRows(uint8_t *picture, int width, int height, const int32_t *weights) {
    Rings rings{std::vector<uint8_t>(12 * static_cast<size_t>(width + 2)), width};
    std::vector<uint8_t> edge(width);
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    for (int t = 0; t < height; ++t) {
        bgr::splitRow(picture + t * rowBytes, rings.row(0, t), rings.row(1, t), rings.row(2, t), width);
        const int y = t - 1;
        if (y < 1 || y > height - 2) continue;
        const uint8_t *above[3] = {rings.row(0, y - 1), rings.row(1, y - 1), rings.row(2, y - 1)};
        const uint8_t *row[3] = {rings.row(0, y), rings.row(1, y), rings.row(2, y)};
        const uint8_t *below[3] = {rings.row(0, y + 1), rings.row(1, y + 1), rings.row(2, y + 1)};
        markEdges(above, row, below, edge.data(), width);
        uint8_t *out = picture + y * rowBytes;
        for (int x = 1; x <= width - 2; ++x) {
            if (!edge[x]) continue;
            // Ring rows are not evenly spaced, so gather each 3x3 block into a small plane.
            for (int c = 0; c < 3; ++c) {
                const uint8_t block[9] = {above[c][x - 1], above[c][x], above[c][x + 1], row[c][x - 1], row[c][x],
                                          row[c][x + 1], below[c][x - 1], below[c][x], below[c][x + 1]};
                out[3 * x + c] = refine(block + 4, 3, weights);
            }
        }
    }
}

[[gnu::target("avx2")]] void refineRowsAvx2(uint8_t *picture, int width, int height, const int32_t *weights) {
    refineRows(picture, width, height, weights);
}
[[gnu::target("ssse3")]] void refineRowsSsse3(uint8_t *picture, int width, int height, const int32_t *weights) {
    refineRows(picture, width, height, weights);
}

}  // namespace

void stillInterpolateReference(const FrameConverter &converter, int width, int height, uint8_t *picture,
                               uint8_t *mosaic, int contrast, const RangeWeights &weights) {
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
            for (int c = 0; c < 3; ++c) picture[3 * i + c] = refine(p[c] + i, width, weights.weightsInt.data());
        }
}

void stillInterpolate(const FrameConverter &converter, int width, int height, uint8_t *picture, uint8_t *mosaic,
                      int contrast, const RangeWeights &weights) {
    switch (simdLevel()) {
    case SimdLevel::Scalar:
        stillInterpolateReference(converter, width, height, picture, mosaic, contrast, weights);
        return;
    case SimdLevel::Ssse3:
        converter.convertStill(width, height, picture, mosaic, contrast);
        refineRowsSsse3(picture, width, height, weights.weightsInt.data());
        return;
    case SimdLevel::Avx2:
        converter.convertStill(width, height, picture, mosaic, contrast);
        refineRowsAvx2(picture, width, height, weights.weightsInt.data());
        return;
    }
}

}  // namespace zel::camlib
