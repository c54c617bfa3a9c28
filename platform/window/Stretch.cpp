#include "platform/window/Stretch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sys/ScalarMode.h"
#include "platform/window/Region.h"

namespace zel::win {

namespace {

static_assert(std::endian::native == std::endian::little, "the fast stretch reads pixels as little-endian words");

// The source index under the centre of destination index i of n, for a source span of m.
inline int sample(int i, int n, int m) {
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * m / (2 * static_cast<int64_t>(n)));
}

inline const uint8_t *rowStart(const Picture &p, int y) {
    const int memoryRow = p.bottomUp ? p.height - 1 - y : y;
    return p.bits + static_cast<size_t>(memoryRow) * p.stride;
}

// The destination pixels that change: dest within clip within the surface.
RECT visiblePart(const Surface &s, const RECT &dest, const RECT &clip) {
    return intersection(intersection(dest, clip), RECT{0, 0, s.width, s.height});
}

bool drawable(const Picture &p, const RECT &src, const RECT &dest) {
    return p.bits && !isEmpty(src) && !isEmpty(dest) && src.left >= 0 && src.top >= 0 && src.right <= p.width &&
           src.bottom <= p.height && (p.bitCount == 24 || (p.bitCount == 8 && p.palette));
}

}  // namespace

void stretchScalar(const Picture &picture, const RECT &src, Surface &surface, const RECT &dest, const RECT &clip) {
    if (!drawable(picture, src, dest)) return;
    const RECT area = visiblePart(surface, dest, clip);
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t *row = rowStart(picture, src.top + sample(y - dest.top, dh, sh));
        uint32_t *out = surface.pixels + static_cast<size_t>(y) * surface.width;
        for (int x = area.left; x < area.right; ++x) {
            const int sx = src.left + sample(x - dest.left, dw, sw);
            if (picture.bitCount == 8) {
                out[x] = picture.palette[row[sx]];
            } else {
                const uint8_t *p = row + 3 * sx;
                out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        }
    }
}

void stretchFast(const Picture &picture, const RECT &src, Surface &surface, const RECT &dest, const RECT &clip) {
    if (!drawable(picture, src, dest)) return;
    const RECT area = visiblePart(surface, dest, clip);
    if (isEmpty(area)) return;
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    const int columns = area.right - area.left;
    const int bytesPerPixel = picture.bitCount / 8;

    // Byte offset within a source row for every visible destination column.
    std::vector<uint32_t> columnOffset(columns);
    for (int i = 0; i < columns; ++i)
        columnOffset[i] = static_cast<uint32_t>((src.left + sample(area.left + i - dest.left, dw, sw)) * bytesPerPixel);
    // Columns whose four-byte load stays inside the row come first: offsets only grow.
    int wide = columns;
    while (wide > 0 && columnOffset[wide - 1] + 4 > picture.stride) --wide;

    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t *row = rowStart(picture, src.top + sample(y - dest.top, dh, sh));
        uint32_t *out = surface.pixels + static_cast<size_t>(y) * surface.width + area.left;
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

void stretch(const Picture &picture, const RECT &src, Surface &surface, const RECT &dest, const RECT &clip) {
    if (scalarForced())
        stretchScalar(picture, src, surface, dest, clip);
    else
        stretchFast(picture, src, surface, dest, clip);
}


}  // namespace zel::win
