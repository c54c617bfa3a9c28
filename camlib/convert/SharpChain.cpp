/*
 * Sharpens a 24-bit picture in place. The colour planes are Gaussian-smoothed, and an edge measure
 * is taken on the sum of the three smoothed planes. Where that measure exceeds
 * kSharpEdgeThreshold, each plane gets nine times itself minus its 3x3 box added to it. The
 * reference does this plane-wide through PlaneFilters. The SSSE3 and AVX2 paths stream the same
 * steps row by row through rings in SharpPlanes, and the dispatch picks one path.
 */
#include "camlib/convert/SharpChain.h"

#include <algorithm>
#include <cstddef>

#include "camlib/convert/BgrPlanes.h"
#include "camlib/convert/Contrast.h"
#include "camlib/convert/PlaneFilters.h"
#include "camlib/convert/SharpChainRows.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {

#if ZEL_SIMD_X86
// The fast paths' one pass down the picture, calling one level's row kernels.
namespace {

void sharpChainRows(uint8_t *picture, int width, int height, const SharpPlanes &planes,
                    const SharpRowKernels &kernels) {
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    // Each work plane is a ring of four rows in slot y & 3, and each step reads only rows t-3 ..
    // t.
    auto plane = [&](int c, int y) { return planes.bytes[c] + static_cast<size_t>(y & 3) * width; };
    auto smoothed = [&](int c, int y) { return planes.words[c] + static_cast<size_t>(y & 3) * width; };
    auto sum = [&](int y) { return planes.words[3] + static_cast<size_t>(y & 3) * width; };
    int16_t *edgeRow = planes.words[5];
    uint8_t *out[3];
    // The three finished rows share words[4] as byte rows, with channel c at offset c x width.
    for (int c = 0; c < 3; ++c) out[c] = reinterpret_cast<uint8_t *>(planes.words[4]) + static_cast<size_t>(c) * width;

    // The three stages lag by a row: step t splits row t, smooths t - 1 and finishes t - 2, so the
    // last two steps only drain the pipeline.
    for (int t = 0; t < height + 2; ++t) {
        if (t < height) kernels.split(picture + t * rowBytes, plane(0, t), plane(1, t), plane(2, t), width);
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
        // Columns 0 and width-1 take the smoothed values, and rows 0 and height-1 take them across
        // the whole row, with no finish step.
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
        // Row f was split two steps earlier, and later splits read only rows below it, so writing
        // it back here loses nothing.
        kernels.merge(out[0], out[1], out[2], picture + f * rowBytes, width);
    }
}

}  // namespace
#endif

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
        // gaussianSmooth writes bytes to scratch, which are widened here into the 16-bit plane.
        for (size_t i = 0; i < n; ++i) w[c][i] = scratch[i];
    }
    // Each term is at most 255, so the sum tops out at 765 and the saturation never triggers.
    for (size_t i = 0; i < n; ++i) sum[i] = static_cast<int16_t>(saturate16(w[0][i] + w[1][i] + w[2][i]));
    boxSum(sum, boxedSum, width, height);
    edgeMeasure(sum, boxedSum, edge, width, height);
    for (int c = 0; c < 3; ++c) {
        boxSum(w[c], t1, width, height);
        // Example: a smoothed value of 100 with eight neighbours of 90 has a box of 820, so 900 -
        // 820 = 80 is added and 180 is kept. The 0..255 clamp follows.
        for (size_t i = 0; i < n; ++i) {
            // The edge measure is 0 outside rows 1 .. height-2 and columns 1 .. width-2.
            t2[i] = edge[i] > kSharpEdgeThreshold
                        ? static_cast<int16_t>(saturate16(w[c][i] + saturate16(saturate16(9 * w[c][i]) - t1[i])))
                        : w[c][i];
            p[c][i] = static_cast<uint8_t>(std::clamp<int>(t2[i], 0, 255));
        }
    }
    mergePlanes(p[0], p[1], p[2], picture, n);
}

#if ZEL_SIMD_X86
void sharpChainSsse3(uint8_t *picture, int width, int height, const SharpPlanes &planes) {
    sharpChainRows(picture, width, height, planes, kSharpRowsSsse3);
}
void sharpChainAvx2(uint8_t *picture, int width, int height, const SharpPlanes &planes) {
    sharpChainRows(picture, width, height, planes, kSharpRowsAvx2);
}
#endif

namespace {
// Scalar, SSSE3 and AVX2 entries; the last two exist only on x86 builds.
const SimdOperation<decltype(sharpChainReference)> kSharpChain{"sharpChain",
                                                               {
                                                                   {SimdLevel::Scalar, sharpChainReference},
#if ZEL_SIMD_X86
                                                                   {SimdLevel::Ssse3, sharpChainSsse3},
                                                                   {SimdLevel::Avx2, sharpChainAvx2},
#endif
                                                               }};
}  // namespace

void sharpChain(uint8_t *picture, int width, int height, const SharpPlanes &planes) {
    kSharpChain(picture, width, height, planes);
}

}  // namespace zel::camlib
