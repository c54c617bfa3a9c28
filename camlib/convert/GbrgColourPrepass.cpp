#include "camlib/convert/GbrgColourPrepass.h"

#include <algorithm>
#include <cstddef>

#include "camlib/convert/Contrast.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {
namespace {

// The curve in 16-bit saturating arithmetic, unclamped: later steps use the raw value.
constexpr int curve16(int c, int v) { return saturate16(saturate16(saturate16(c * v) >> 4) + (16 - c) * 8); }
constexpr uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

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

namespace {
const SimdOperation<decltype(gbrgColourPrepassReference)> kGbrgColourPrepass{
    "gbrgColourPrepass",
    {{SimdLevel::Scalar, gbrgColourPrepassReference},
#if ZEL_SIMD_X86
     {SimdLevel::Sse2, gbrgColourPrepassSse2},
     {SimdLevel::Avx2, gbrgColourPrepassAvx2},
#endif
    }};
}  // namespace

void gbrgColourPrepass(uint8_t *mosaic, int width, int height, int contrast) {
    kGbrgColourPrepass(mosaic, width, height, contrast);
}

}  // namespace zel::camlib
