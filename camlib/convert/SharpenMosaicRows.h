#pragma once
// The green-site sharpening as a loop the compiler vectorises, shared by the SSE2 and AVX2
// files that compile it for their level. Internal to each file that includes it.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zel::camlib {
namespace {

// Green sites of RGGB rows: odd columns of even rows, even columns of odd rows.
[[gnu::always_inline]] inline void sharpenRow(uint8_t *__restrict out, const uint8_t *__restrict s, int width,
                                              int greenParity, int c) {
    const int offset = (16 - c) * 8;
    for (int x = 0; x < width; ++x) {
        const int v = s[x];
        const int sharp = 2 * v - ((s[x - 1] + s[x + 1] + s[x - width] + s[x + width]) >> 2);
        const int w = (x & 1) == greenParity ? sharp : v;
        const int curved = ((c * w) >> 4) + offset;
        out[x] = static_cast<uint8_t>(curved < 0 ? 0 : curved > 255 ? 255 : curved);
    }
}

// The whole pass: the copy every neighbour is read from, then the rows.
[[gnu::always_inline]] inline void sharpenMosaicRows(uint8_t *mosaic, uint8_t *scratch, int width, int height, int c) {
    std::memcpy(scratch, mosaic, static_cast<size_t>(width) * height);
    for (int y = 2; y <= height - 3; ++y) {
        const size_t at = static_cast<size_t>(y) * width;
        sharpenRow(mosaic + at, scratch + at, width, (y & 1) ^ 1, c);
    }
}

}  // namespace
}  // namespace zel::camlib
