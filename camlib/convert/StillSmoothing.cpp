/*
 * Smooths a still in place with a 3x3 Gaussian. The scalar reference splits the picture into three
 * planes, filters each plane into a second set, and merges the result back. The x86 levels walk
 * the interleaved rows in place with one level's row kernel. stillSmooth goes through a table that
 * holds one entry per SIMD level.
 */
#include "camlib/convert/StillSmoothing.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "camlib/convert/BgrPlanes.h"
#include "camlib/convert/PlaneFilters.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {

#if ZEL_SIMD_X86
// The fast paths' one pass down the picture, calling one level's row kernels.
namespace {

// In place, keeping the unfiltered copies of the two rows above the one being written.
void smoothRows(uint8_t *picture, int width, int height, decltype(smoothRowSsse3) *smoothRowOf) {
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    // Two saved rows: above holds the unfiltered copy of row y-1 and row holds that of row y. The
    // swap hands the copy of y on as the next above, and the old above buffer is overwritten by
    // the next memcpy.
    std::vector<uint8_t> saved(2 * rowBytes);
    uint8_t *above = saved.data(), *row = saved.data() + rowBytes;
    // Row 0 is never written, so its copy serves as the first row above.
    std::memcpy(above, picture, rowBytes);
    // The loop stops at height-3, so the last two rows keep their values.
    for (int y = 1; y <= height - 3; ++y) {
        uint8_t *out = picture + y * rowBytes;
        std::memcpy(row, out, rowBytes);
        // The row below is read straight from the picture: only rows up to y have been written so
        // far.
        smoothRowOf(above, row, out + rowBytes, out, width);
        std::swap(above, row);
    }
}

}  // namespace
#endif

void stillSmoothReference(uint8_t *picture, int width, int height) {
    const size_t n = static_cast<size_t>(width) * height;
    // One allocation for six planes of n bytes each: three source planes and three smoothed ones.
    std::vector<uint8_t> planes(6 * n);
    uint8_t *source[3] = {planes.data(), planes.data() + n, planes.data() + 2 * n};
    uint8_t *smoothed[3] = {planes.data() + 3 * n, planes.data() + 4 * n, planes.data() + 5 * n};
    splitPlanes(picture, source[0], source[1], source[2], n);
    for (int c = 0; c < 3; ++c) gaussianSmooth(source[c], smoothed[c], width, height);
    mergePlanes(smoothed[0], smoothed[1], smoothed[2], picture, n);
}

#if ZEL_SIMD_X86
void stillSmoothSsse3(uint8_t *picture, int width, int height) { smoothRows(picture, width, height, smoothRowSsse3); }
void stillSmoothAvx2(uint8_t *picture, int width, int height) { smoothRows(picture, width, height, smoothRowAvx2); }
#endif

namespace {
// Registers the operation named stillSmooth, with the scalar reference and, on x86, the SSSE3 and
// AVX2 variants.
const SimdOperation<decltype(stillSmoothReference)> kStillSmooth{"stillSmooth",
                                                                 {
                                                                     {SimdLevel::Scalar, stillSmoothReference},
#if ZEL_SIMD_X86
                                                                     {SimdLevel::Ssse3, stillSmoothSsse3},
                                                                     {SimdLevel::Avx2, stillSmoothAvx2},
#endif
                                                                 }};
}  // namespace

void stillSmooth(uint8_t *picture, int width, int height) { kStillSmooth(picture, width, height); }

}  // namespace zel::camlib
