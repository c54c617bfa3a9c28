#pragma once
// The GBRG colour pre-pass as a loop the compiler vectorises, shared by the SSE2 and AVX2
// files that compile it for their level. Internal to each file that includes it.
#include <cstddef>
#include <cstdint>

namespace zel::camlib {
namespace {

// The clamped curve in a form the compiler vectorises.
[[gnu::always_inline]] inline int curveClamped(int c, int v) {
    const int linear = ((c * v) >> 4) + (16 - c) * 8;
    return linear < 0 ? 0 : linear > 255 ? 255 : linear;
}

[[gnu::always_inline]] inline void prepassCells(uint8_t *__restrict top, uint8_t *__restrict bottom, int width, int c) {
    for (int x = 0; x < width; x += 2) {
        const int g0 = top[x], b = top[x + 1], r = bottom[x], g1 = bottom[x + 1];
        // G' leaves the curve clamped like every other value, before red and blue use it.
        const int g = curveClamped(c, (g0 + g1) >> 1);
        const int d = (g - r) >> 1;
        top[x] = static_cast<uint8_t>(g);
        top[x + 1] = static_cast<uint8_t>(curveClamped(c, 2 * b - g - (d >> 2)));
        bottom[x] = static_cast<uint8_t>(curveClamped(c, r - d));
        bottom[x + 1] = static_cast<uint8_t>(g);
    }
}

[[gnu::always_inline]] inline void prepassRows(uint8_t *mosaic, int width, int height, int c) {
    for (int y = 0; y + 2 < height; y += 2) {
        uint8_t *top = mosaic + static_cast<size_t>(y) * width;
        prepassCells(top, top + width, width, c);
    }
}

}  // namespace
}  // namespace zel::camlib
