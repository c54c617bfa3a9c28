#include "camlib/convert/GbrgColourPrepass.h"

#include <algorithm>
#include <cstddef>

#include "camlib/convert/Contrast.h"
#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

// The curve in 16-bit saturating arithmetic, unclamped: later steps use the raw value.
constexpr int curve16(int c, int v) { return saturate16(saturate16(saturate16(c * v) >> 4) + (16 - c) * 8); }
constexpr uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

[[gnu::always_inline]] inline void prepassCells(uint8_t *__restrict top, uint8_t *__restrict bottom,
                                                int width, int c) {
    for (int x = 0; x < width; x += 2) {
        const int g0 = top[x], b = top[x + 1], r = bottom[x], g1 = bottom[x + 1];
        const int g = curve16(c, (g0 + g1) >> 1);
        const int d = saturate16(g - r) >> 1;
        const int red = curve16(c, saturate16(r - d));
        const int blue = curve16(c, saturate16(saturate16(saturate16(2 * b) - g) - (d >> 2)));
        top[x] = clampByte(g);
        top[x + 1] = clampByte(blue);
        bottom[x] = clampByte(red);
        bottom[x + 1] = clampByte(g);
    }
}

[[gnu::always_inline]] inline void prepassRows(uint8_t *mosaic, int width, int height, int c) {
    for (int y = 0; y + 2 < height; y += 2) {
        uint8_t *top = mosaic + static_cast<size_t>(y) * width;
        prepassCells(top, top + width, width, c);
    }
}

[[gnu::target("avx2")]] void prepassAvx2(uint8_t *mosaic, int width, int height, int c) {
    prepassRows(mosaic, width, height, c);
}
void prepassSse2(uint8_t *mosaic, int width, int height, int c) { prepassRows(mosaic, width, height, c); }

}  // namespace

void gbrgColourPrepassReference(uint8_t *mosaic, int width, int height, int contrast) {
    for (int y = 0; y + 2 < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            uint8_t *top = mosaic + static_cast<size_t>(y) * width + x;
            uint8_t *bottom = top + width;
            const int g0 = top[0], b = top[1], r = bottom[0], g1 = bottom[1];
            const int g = curve16(contrast, (g0 + g1) >> 1);
            const int d = saturate16(g - r) >> 1;
            const int red = curve16(contrast, saturate16(r - d));
            const int blue = curve16(contrast, saturate16(saturate16(saturate16(2 * b) - g) - (d >> 2)));
            top[0] = clampByte(g);
            top[1] = clampByte(blue);
            bottom[0] = clampByte(red);
            bottom[1] = clampByte(g);
        }
    }
}

void gbrgColourPrepass(uint8_t *mosaic, int width, int height, int contrast) {
    switch (simdLevel()) {
    case SimdLevel::Scalar: gbrgColourPrepassReference(mosaic, width, height, contrast); return;
    case SimdLevel::Ssse3: prepassSse2(mosaic, width, height, contrast); return;
    case SimdLevel::Avx2: prepassAvx2(mosaic, width, height, contrast); return;
    }
}

}  // namespace zel::camlib
