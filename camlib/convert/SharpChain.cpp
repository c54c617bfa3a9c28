#include "camlib/convert/SharpChain.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "camlib/convert/BgrPlanes.h"
#include "camlib/convert/Contrast.h"
#include "camlib/convert/PlaneFilters.h"
#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

constexpr int kEdgeThreshold = 1000;

// ---- fast path: one pass down the picture with four-row rings in the work planes ----
// Every intermediate value fits 16 bits without saturating (L <= 765, its box sum <=
// 6885), except the edge measure, which only matters as "more than 1000" and is kept
// unsaturated here.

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

struct Rows3 {
    const int16_t *above, *row, *below;
    int box(int x) const {
        return above[x - 1] + above[x] + above[x + 1] + row[x - 1] + row[x] + row[x + 1] + below[x - 1] +
               below[x] + below[x + 1];
    }
};

[[gnu::always_inline]] inline void sharpenRow(Rows3 l, Rows3 b, Rows3 g, Rows3 r, uint8_t *__restrict outB,
                                              uint8_t *__restrict outG, uint8_t *__restrict outR, int width) {
    for (int x = 1; x <= width - 2; ++x) {
        const int box = l.box(x);
        const int e = std::abs(9 * l.above[x - 1] - box) + std::abs(9 * l.above[x] - box) +
                      std::abs(9 * l.above[x + 1] - box) + std::abs(9 * l.row[x - 1] - box) +
                      std::abs(9 * l.row[x] - box) + std::abs(9 * l.row[x + 1] - box) +
                      std::abs(9 * l.below[x - 1] - box) + std::abs(9 * l.below[x] - box) +
                      std::abs(9 * l.below[x + 1] - box);
        const bool edge = e > kEdgeThreshold;
        const int vb = b.row[x], vg = g.row[x], vr = r.row[x];
        outB[x] = static_cast<uint8_t>(std::clamp(edge ? 10 * vb - b.box(x) : vb, 0, 255));
        outG[x] = static_cast<uint8_t>(std::clamp(edge ? 10 * vg - g.box(x) : vg, 0, 255));
        outR[x] = static_cast<uint8_t>(std::clamp(edge ? 10 * vr - r.box(x) : vr, 0, 255));
    }
}

[[gnu::always_inline]] inline void sharpChainRows(uint8_t *picture, int width, int height, const SharpPlanes &planes) {
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    auto plane = [&](int c, int y) { return planes.bytes(c) + static_cast<size_t>(y & 3) * width; };
    auto smoothed = [&](int c, int y) { return planes.words(c) + static_cast<size_t>(y & 3) * width; };
    auto sum = [&](int y) { return planes.words(3) + static_cast<size_t>(y & 3) * width; };
    uint8_t *out[3];
    for (int c = 0; c < 3; ++c) out[c] = reinterpret_cast<uint8_t *>(planes.words(4)) + static_cast<size_t>(c) * width;

    for (int t = 0; t < height + 2; ++t) {
        if (t < height) bgr::splitRow(picture + t * rowBytes, plane(0, t), plane(1, t), plane(2, t), width);
        const int g = t - 1;  // row to smooth
        if (g >= 0 && g < height) {
            for (int c = 0; c < 3; ++c) {
                if (g >= 1 && g <= height - 3)
                    smoothRow(plane(c, g - 1), plane(c, g), plane(c, g + 1), smoothed(c, g), width);
                else
                    for (int x = 0; x < width; ++x) smoothed(c, g)[x] = plane(c, g)[x];
            }
            sumRow(smoothed(0, g), smoothed(1, g), smoothed(2, g), sum(g), width);
        }
        const int f = t - 2;  // row to finish
        if (f >= 0 && f < height) {
            for (int c = 0; c < 3; ++c) {
                const int16_t *s = smoothed(c, f);
                out[c][0] = static_cast<uint8_t>(s[0]);
                out[c][width - 1] = static_cast<uint8_t>(s[width - 1]);
                if (f == 0 || f == height - 1)
                    for (int x = 1; x <= width - 2; ++x) out[c][x] = static_cast<uint8_t>(s[x]);
            }
            if (f >= 1 && f <= height - 2) {
                auto around = [&](int c) { return Rows3{smoothed(c, f - 1), smoothed(c, f), smoothed(c, f + 1)}; };
                sharpenRow(Rows3{sum(f - 1), sum(f), sum(f + 1)}, around(0), around(1), around(2), out[0], out[1],
                           out[2], width);
            }
            bgr::mergeRow(out[0], out[1], out[2], picture + f * rowBytes, width);
        }
    }
}

[[gnu::target("avx2")]] void sharpChainAvx2(uint8_t *picture, int width, int height, const SharpPlanes &planes) {
    sharpChainRows(picture, width, height, planes);
}
[[gnu::target("ssse3")]] void sharpChainSsse3(uint8_t *picture, int width, int height, const SharpPlanes &planes) {
    sharpChainRows(picture, width, height, planes);
}

}  // namespace

void sharpChainReference(uint8_t *picture, int width, int height, const SharpPlanes &planes) {
    const size_t n = static_cast<size_t>(width) * height;
    uint8_t *p[3] = {planes.bytes(0), planes.bytes(1), planes.bytes(2)};
    uint8_t *scratch = planes.bytes(3);
    int16_t *w[3] = {planes.words(0), planes.words(1), planes.words(2)};
    int16_t *sum = planes.words(3), *boxedSum = planes.words(4), *edge = planes.words(5);
    int16_t *t1 = planes.words(6), *t2 = planes.words(7);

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
    case SimdLevel::Ssse3: sharpChainSsse3(picture, width, height, planes); return;
    case SimdLevel::Avx2: sharpChainAvx2(picture, width, height, planes); return;
    }
}

}  // namespace zel::camlib
