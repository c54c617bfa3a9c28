#pragma once
// 24-bit blue-green-red rows of someone else's picture, as the cameras' libraries and the
// page algorithms hand them out: stride bytes apart, stored top row first or (device-
// independent bitmaps) bottom row first. Writers take them as they are, in either order.
#include <cstddef>
#include <cstdint>

namespace zel::image {

struct BgrRows {
    const uint8_t *pixels = nullptr;  // first stored row
    int width = 0, height = 0;
    ptrdiff_t stride = 0;  // bytes from one stored row to the next
    bool bottomUp = false;

    // Row y counted from the top of the picture as it is seen.
    const uint8_t *row(int y) const { return pixels + stride * ptrdiff_t(bottomUp ? height - 1 - y : y); }
};

}  // namespace zel::image
