#pragma once
// The GBRG colour pre-pass as a loop the compiler vectorises, shared by the SSE2 and AVX2
// files that compile it for their level. Internal to each file that includes it.
#include <cstddef>
#include <cstdint>

#include "camlib/convert/Contrast.h"

namespace zel::camlib {
namespace {

// The curve in 16-bit saturating arithmetic, unclamped: later steps use the raw value.
[[gnu::always_inline]] inline int curveWide(int c, int v) {
    return saturate16(saturate16(saturate16(c * v) >> 4) + (16 - c) * 8);
}
[[gnu::always_inline]] inline uint8_t clampToByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

[[gnu::always_inline]] inline void prepassCells(uint8_t *__restrict top, uint8_t *__restrict bottom, int width,
                                                int c) {
    for (int x = 0; x < width; x += 2) {
        const int g0 = top[x], b = top[x + 1], r = bottom[x], g1 = bottom[x + 1];
        const int g = curveWide(c, (g0 + g1) >> 1);
        const int d = saturate16(g - r) >> 1;
        const int red = curveWide(c, saturate16(r - d));
        const int blue = curveWide(c, saturate16(saturate16(saturate16(2 * b) - g) - (d >> 2)));
        top[x] = clampToByte(g);
        top[x + 1] = clampToByte(blue);
        bottom[x] = clampToByte(red);
        bottom[x + 1] = clampToByte(g);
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
