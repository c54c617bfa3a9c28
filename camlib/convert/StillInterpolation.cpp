/*
 * Runs the still refinement after the converter's upright conversion. The reference splits the
 * whole picture into planes and forms the summed plane, its box sum and its edge measure. It then
 * refines, from the unrefined planes, every interior site whose measure reaches
 * kStillEdgeThreshold. The x86 paths instead walk the picture once through refineRows, keeping
 * four-row rings of planes and sums and calling one level's split, sum, mark and refine kernels
 * for each row. The AVX2 path first builds a table that packs two weights into each entry.
 */
#include "camlib/convert/StillInterpolation.h"

#include <cstddef>
#include <vector>

#include "camlib/convert/BgrPlanes.h"
#include "camlib/convert/Contrast.h"
#include "camlib/convert/PlaneFilters.h"
#include "camlib/convert/StillInterpolationRows.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {

#if ZEL_SIMD_X86
// The fast paths' one pass down the picture, calling one level's row kernels.
namespace {

// Entry 256 x da + dd holds weights[256 + da] in its low half and weights[512 + dd] in its high
// half, so one lookup by the two distances fetches both. The table has 65536 entries in all.
void buildPairWeights(const int32_t *weights, int32_t *pairs) {
    for (int da = 0; da < 256; ++da)
        for (int dd = 0; dd < 256; ++dd) pairs[256 * da + dd] = weights[256 + da] | weights[512 + dd] << 16;
}

void refineRows(uint8_t *picture, int width, int height, const RefineWeights &tables, const StillRowKernels &kernels) {
    std::vector<uint8_t> planes(12 * static_cast<size_t>(width));  // 3 colours x 4 rows
    std::vector<int16_t> sums(4 * static_cast<size_t>(width)), edge(width);
    // Colour c of row y lives in ring slot y & 3; row t overwrites row t - 4, which no longer
    // feeds any window.
    auto plane = [&](int c, int y) { return planes.data() + (static_cast<size_t>(c) * 4 + (y & 3)) * width; };
    auto sum = [&](int y) { return sums.data() + static_cast<size_t>(y & 3) * width; };
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    for (int t = 0; t < height; ++t) {
        kernels.split(picture + t * rowBytes, plane(0, t), plane(1, t), plane(2, t), width);
        kernels.sum(plane(0, t), plane(1, t), plane(2, t), sum(t), width);
        // Row t has just been split, so row y = t - 1 has both neighbours ready, and rows 0 and
        // height-1 are never refined. Writing picture row y is possible because every row it reads
        // was already copied into the planes.
        const int y = t - 1;
        if (y < 1 || y > height - 2) continue;
        // The reference refines where edge >= kStillEdgeThreshold; the kernels are given that
        // threshold less one.
        kernels.mark(sum(y - 1), sum(y), sum(y + 1), edge.data(), width, kStillEdgeThreshold - 1);
        const uint8_t *above[3] = {plane(0, y - 1), plane(1, y - 1), plane(2, y - 1)};
        const uint8_t *row[3] = {plane(0, y), plane(1, y), plane(2, y)};
        const uint8_t *below[3] = {plane(0, y + 1), plane(1, y + 1), plane(2, y + 1)};
        kernels.refine(above, row, below, edge.data(), picture + y * rowBytes, width, tables);
    }
}

}  // namespace
#endif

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
    // Reads come from the plane copies, so a refined site never feeds into its neighbours'
    // refinement.
    for (int y = 1; y <= height - 2; ++y)
        for (int x = 1; x <= width - 2; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (edge[i] < kStillEdgeThreshold) continue;
            for (int c = 0; c < 3; ++c)
                picture[3 * i + c] = refineSite(p[c] + i - width, p[c] + i, p[c] + i + width, 0, rangeWeightsInt);
        }
}

#if ZEL_SIMD_X86
void stillInterpolateSsse3(const FrameConverter &converter, int width, int height, uint8_t *picture, uint8_t *mosaic,
                           int contrast, const int32_t *rangeWeightsInt) {
    converter.convertStill(width, height, picture, mosaic, contrast);
    // This level gets no pair table.
    refineRows(picture, width, height, RefineWeights{rangeWeightsInt, nullptr}, kStillRowsSsse3);
}

void stillInterpolateAvx2(const FrameConverter &converter, int width, int height, uint8_t *picture, uint8_t *mosaic,
                          int contrast, const int32_t *rangeWeightsInt) {
    converter.convertStill(width, height, picture, mosaic, contrast);
    std::vector<int32_t> pairs(kPairEntries);
    buildPairWeights(rangeWeightsInt, pairs.data());
    refineRows(picture, width, height, RefineWeights{rangeWeightsInt, pairs.data()}, kStillRowsAvx2);
}
#endif

namespace {
const SimdOperation<decltype(stillInterpolateReference)> kStillInterpolate{
    "stillInterpolate",
    {
        {SimdLevel::Scalar, stillInterpolateReference},
#if ZEL_SIMD_X86
        {SimdLevel::Ssse3, stillInterpolateSsse3},
        {SimdLevel::Avx2, stillInterpolateAvx2},
#endif
    }};
}  // namespace

void stillInterpolate(const FrameConverter &converter, int width, int height, uint8_t *picture, uint8_t *mosaic,
                      int contrast, const int32_t *rangeWeightsInt) {
    kStillInterpolate(converter, width, height, picture, mosaic, contrast, rangeWeightsInt);
}

}  // namespace zel::camlib
