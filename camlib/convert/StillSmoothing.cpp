#include "camlib/convert/StillSmoothing.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "camlib/convert/BgrPlanes.h"
#include "camlib/convert/PlaneFilters.h"
#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

// The Gaussian straight on interleaved rows: a pixel's neighbours are three bytes apart.
[[gnu::always_inline]] inline void smoothRow(const uint8_t *__restrict above, const uint8_t *__restrict row,
                                             const uint8_t *__restrict below, uint8_t *__restrict out, int width) {
    for (int i = 3; i < 3 * (width - 1); ++i)
        out[i] = static_cast<uint8_t>((above[i - 3] + 2 * above[i] + above[i + 3] + 2 * row[i - 3] + 4 * row[i] +
                                       2 * row[i + 3] + below[i - 3] + 2 * below[i] + below[i + 3]) >> 4);
}

// In place, keeping the unfiltered copies of the two rows above the one being written.
[[gnu::always_inline]] inline void smoothRows(uint8_t *picture, int width, int height) {
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    std::vector<uint8_t> saved(2 * rowBytes);
    uint8_t *above = saved.data(), *row = saved.data() + rowBytes;
    std::memcpy(above, picture, rowBytes);
    for (int y = 1; y <= height - 3; ++y) {
        uint8_t *out = picture + y * rowBytes;
        std::memcpy(row, out, rowBytes);
        smoothRow(above, row, out + rowBytes, out, width);
        std::swap(above, row);
    }
}

[[gnu::target("avx2")]] void smoothRowsAvx2(uint8_t *picture, int width, int height) {
    smoothRows(picture, width, height);
}
[[gnu::target("ssse3")]] void smoothRowsSsse3(uint8_t *picture, int width, int height) {
    smoothRows(picture, width, height);
}

}  // namespace

void stillSmoothReference(uint8_t *picture, int width, int height) {
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<uint8_t> planes(6 * n);
    uint8_t *source[3] = {planes.data(), planes.data() + n, planes.data() + 2 * n};
    uint8_t *smoothed[3] = {planes.data() + 3 * n, planes.data() + 4 * n, planes.data() + 5 * n};
    splitPlanes(picture, source[0], source[1], source[2], n);
    for (int c = 0; c < 3; ++c) gaussianSmooth(source[c], smoothed[c], width, height);
    mergePlanes(smoothed[0], smoothed[1], smoothed[2], picture, n);
}

void stillSmooth(uint8_t *picture, int width, int height) {
    switch (simdLevel()) {
    case SimdLevel::Scalar: stillSmoothReference(picture, width, height); return;
    case SimdLevel::Ssse3: smoothRowsSsse3(picture, width, height); return;
    case SimdLevel::Avx2: smoothRowsAvx2(picture, width, height); return;
    }
}

}  // namespace zel::camlib
