#include <algorithm>
#include <cstring>

#include "platform/window/Stretch.h"
#include "platform/window/StretchSampling.h"

namespace zel::win {

// Plain code at the processor's baseline: one source offset per destination column, one
// unaligned four-byte load per 24-bit pixel. The offsets of a strip of columns live on the
// stack, so that drawing a frame allocates nothing; wider areas go strip by strip.
void stretchSse2(const Picture &picture, const RECT &src, Surface &surface, const RECT &dest, const RECT &clip) {
    if (!drawable(picture, src, dest)) return;
    const RECT area = visiblePart(surface, dest, clip);
    if (isEmpty(area)) return;
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    const int bytesPerPixel = picture.bitCount / 8;
    constexpr int kStrip = 2048;
    uint32_t columnOffset[kStrip];

    for (int first = area.left; first < area.right; first += kStrip) {
        const int columns = std::min(kStrip, area.right - first);
        // Byte offset within a source row for every destination column of the strip.
        for (int i = 0; i < columns; ++i)
            columnOffset[i] = static_cast<uint32_t>((src.left + sample(first + i - dest.left, dw, sw)) * bytesPerPixel);
        // Columns whose four-byte load stays inside the row come first: offsets only grow.
        int wide = columns;
        while (wide > 0 && columnOffset[wide - 1] + 4 > picture.stride) --wide;

        for (int y = area.top; y < area.bottom; ++y) {
            const uint8_t *row = rowStart(picture, src.top + sample(y - dest.top, dh, sh));
            uint32_t *out = surface.pixels + static_cast<size_t>(y) * surface.width + first;
            if (bytesPerPixel == 1) {
                const uint32_t *palette = picture.palette;
                for (int i = 0; i < columns; ++i) out[i] = palette[row[columnOffset[i]]];
                continue;
            }
            // One unaligned little-endian load gives 0x??RRGGBB from blue, green, red bytes.
            for (int i = 0; i < wide; ++i) {
                uint32_t v;
                std::memcpy(&v, row + columnOffset[i], 4);
                out[i] = v | 0xFF000000u;
            }
            for (int i = wide; i < columns; ++i) {
                const uint8_t *p = row + columnOffset[i];
                out[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        }
    }
}

}  // namespace zel::win
