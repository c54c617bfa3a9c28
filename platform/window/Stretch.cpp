/*
 * Draws a picture into a frame buffer through one of two point-sampling routines, chosen at run
 * time from a table keyed by SIMD level. stretchReference works pixel by pixel and is the scalar
 * entry.
 */
#include "platform/window/Stretch.h"

#include "platform/sys/SimdDispatch.h"
#include "platform/window/StretchSampling.h"

namespace zel::win {

void stretchReference(const Picture &picture, const RECT &src, Surface &surface, const RECT &dest, const RECT &clip) {
    if (!drawable(picture, src, dest)) return;
    const RECT area = visiblePart(surface, dest, clip);
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    for (int y = area.top; y < area.bottom; ++y) {
        // Example: a 2-pixel source span drawn 4 wide gives samples 0,0,1,1 for destination
        // columns 0 to 3.
        const uint8_t *row = rowStart(picture, src.top + sample(y - dest.top, dh, sh));
        uint32_t *out = surface.pixels + static_cast<size_t>(y) * surface.width;
        for (int x = area.left; x < area.right; ++x) {
            const int sx = src.left + sample(x - dest.left, dw, sw);
            if (picture.bitCount == 8) {
                out[x] = picture.palette[row[sx]];
            } else {
                const uint8_t *p = row + 3 * sx;
                // 24-bit source bytes are blue, green, red, so p[2] becomes the red byte; alpha is
                // set opaque.
                out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        }
    }
}

namespace {
// Only x86 builds list the SSE2 entry.
const SimdOperation<decltype(stretchReference)> kStretch{"stretch",
                                                         {
                                                             {SimdLevel::Scalar, stretchReference},
#if ZEL_SIMD_X86
                                                             {SimdLevel::Sse2, stretchSse2},
#endif
                                                         }};
}  // namespace

void stretch(const Picture &picture, const RECT &src, Surface &surface, const RECT &dest, const RECT &clip) {
    kStretch(picture, src, surface, dest, clip);
}

}  // namespace zel::win
