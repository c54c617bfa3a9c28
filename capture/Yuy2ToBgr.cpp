/*
 * Converts YUY2 frames into 24-bit blue-green-red rows stored bottom row first. yuy2GroupReference
 * applies the double-precision formula to one group, yuy2ToBgrReference walks the frame with it,
 * and yuy2ToBgr dispatches to the path of the SIMD level in use.
 */
#include "capture/Yuy2ToBgr.h"

#include <cstddef>

#include "platform/sys/SimdDispatch.h"

namespace zel::capture {

namespace {

uint8_t roundAndLimit(double value) {
    // After adding 0.5, a negative sum such as -0.7 becomes -0.2 and truncates to 0; the limit
    // below then keeps every result within 0..255.
    const int t = static_cast<int>(value + 0.5);  // truncation toward zero
    return static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
}

}  // namespace

void yuy2GroupReference(int y0, int u, int y1, int v, uint8_t *d, int pixels) {
    const int ys[2] = {y0, y1};
    const int cu = u - 128;
    const int cv = v - 128;
    for (int p = 0; p < pixels; ++p, d += 3) {
        const int y = ys[p];
        d[0] = roundAndLimit(y + 1.771 * cu);
        d[1] = roundAndLimit(y - 0.3456 * cu - 0.7145 * cv);
        d[2] = roundAndLimit(y + 1.4022 * cv);
    }
}

void yuy2ToBgrReference(int width, int height, const uint8_t *source, uint8_t *destination) {
    for (int r = 0; r < height; ++r) {
        // The vertical flip: with height 480, destination row 0 reads source row 479.
        const uint8_t *s = source + static_cast<size_t>(height - 1 - r) * 2 * width;
        uint8_t *d = destination + static_cast<size_t>(r) * 3 * width;
        // Only whole groups: with width 5, x takes 0 and 2, and s is left at the final half group.
        for (int x = 0; x + 1 < width; x += 2, s += 4, d += 6) yuy2GroupReference(s[0], s[1], s[2], s[3], d, 2);
        // With pixels 1 the Y1 of 0 is never read, and V 128 makes the red and green colour terms
        // zero.
        if (width % 2) yuy2GroupReference(s[0], s[1], 0, 128, d, 1);
    }
}

namespace {
const SimdOperation<decltype(yuy2ToBgrReference)> kYuy2ToBgr{"yuy2ToBgr",
                                                             {
                                                                 {SimdLevel::Scalar, yuy2ToBgrReference},
#if ZEL_SIMD_X86
                                                                 {SimdLevel::Sse2, yuy2ToBgrSse2},
                                                                 {SimdLevel::Ssse3, yuy2ToBgrSsse3},
                                                                 {SimdLevel::Avx2, yuy2ToBgrAvx2},
#endif
                                                             }};
}  // namespace

void yuy2ToBgr(int width, int height, const uint8_t *source, uint8_t *destination) {
    kYuy2ToBgr(width, height, source, destination);
}

}  // namespace zel::capture
