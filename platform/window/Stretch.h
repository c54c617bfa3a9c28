#pragma once
// Stretching a device-independent picture into a frame buffer by point sampling: each
// destination pixel takes the source pixel under its centre. A plain reference computes
// every pixel on its own; the fast path precomputes one source offset per destination
// column and one row pointer per destination row, so the inner loop only gathers.
#include <cstddef>
#include <cstdint>

#include "zel/wintypes.h"

namespace zel::win {

// A picture in memory: 8-bit with a 256-colour palette, or 24-bit blue-green-red.
struct Picture {
    const uint8_t *bits = nullptr;
    int width = 0;
    int height = 0;                     // rows, always positive
    bool bottomUp = true;               // the first row in memory is the bottom row of the picture
    int bitCount = 24;                  // 8 or 24
    size_t stride = 0;                  // bytes per row, a multiple of 4
    const uint32_t *palette = nullptr;  // 8-bit only: 256 entries, 0xFFRRGGBB
};

// A frame buffer, rows top-down, 0xAARRGGBB.
struct Surface {
    uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
};

// src: a rectangle inside the picture (y from the top); dest: where it goes; clip: the part
// of the surface that may change. Empty or inverted rectangles draw nothing.
void stretchReference(const Picture &picture, const RECT &src, Surface &surface, const RECT &dest, const RECT &clip);
// The fast path (x86 only, the SSE2 level).
void stretchSse2(const Picture &picture, const RECT &src, Surface &surface, const RECT &dest, const RECT &clip);
// The path of the level in use (platform/sys/SimdDispatch.h).
void stretch(const Picture &picture, const RECT &src, Surface &surface, const RECT &dest, const RECT &clip);

}  // namespace zel::win
