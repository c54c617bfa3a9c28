#include "camlib/convert/StillSmoothing.h"

#include <immintrin.h>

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

[[gnu::target("avx2")]] inline __m256i loadWidened(const uint8_t *p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

[[gnu::target("avx2")]] void smoothRowAvx2(const uint8_t *above, const uint8_t *row, const uint8_t *below, uint8_t *out,
                                           int width) {
    const int end = 3 * (width - 1);
    int i = 3;
    for (; i + 16 <= end; i += 16) {
        const __m256i corners = _mm256_add_epi16(_mm256_add_epi16(loadWidened(above + i - 3), loadWidened(above + i + 3)),
                                                 _mm256_add_epi16(loadWidened(below + i - 3), loadWidened(below + i + 3)));
        const __m256i sides = _mm256_add_epi16(_mm256_add_epi16(loadWidened(above + i), loadWidened(below + i)),
                                               _mm256_add_epi16(loadWidened(row + i - 3), loadWidened(row + i + 3)));
        const __m256i v = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(corners, _mm256_slli_epi16(sides, 1)),
                                                             _mm256_slli_epi16(loadWidened(row + i), 2)),
                                            4);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
    }
    for (; i < end; ++i)
        out[i] = static_cast<uint8_t>((above[i - 3] + 2 * above[i] + above[i + 3] + 2 * row[i - 3] + 4 * row[i] +
                                       2 * row[i + 3] + below[i - 3] + 2 * below[i] + below[i + 3]) >> 4);
}

[[gnu::target("ssse3")]] void smoothRowSsse3(const uint8_t *above, const uint8_t *row, const uint8_t *below,
                                             uint8_t *out, int width) {
    smoothRow(above, row, below, out, width);
}

// In place, keeping the unfiltered copies of the two rows above the one being written.
void smoothRows(uint8_t *picture, int width, int height,
                void (*smoothRowOf)(const uint8_t *, const uint8_t *, const uint8_t *, uint8_t *, int)) {
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    std::vector<uint8_t> saved(2 * rowBytes);
    uint8_t *above = saved.data(), *row = saved.data() + rowBytes;
    std::memcpy(above, picture, rowBytes);
    for (int y = 1; y <= height - 3; ++y) {
        uint8_t *out = picture + y * rowBytes;
        std::memcpy(row, out, rowBytes);
        smoothRowOf(above, row, out + rowBytes, out, width);
        std::swap(above, row);
    }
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
    case SimdLevel::Ssse3: smoothRows(picture, width, height, smoothRowSsse3); return;
    case SimdLevel::Avx2: smoothRows(picture, width, height, smoothRowAvx2); return;
    }
}

}  // namespace zel::camlib
