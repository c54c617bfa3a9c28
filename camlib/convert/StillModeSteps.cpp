/*
 * Applies the still modes to a bottom-up picture of 3 bytes per pixel, in place. flipStill swaps
 * pixels within rows and/or swaps whole rows. greyStill writes one luma value into all three
 * bytes. mosaicStill fills the picture from a raw one-byte-per-site mosaic, reversing the row
 * order.
 */
#include "camlib/convert/StillModeSteps.h"

#include <algorithm>
#include <cstddef>

namespace zel::camlib {

void flipStill(uint8_t *picture, int width, int height, int flip) {
    const size_t row = size_t(width) * 3;
    if (flip == 1 || flip == 3) {
        for (int y = 0; y < height; ++y) {
            // left starts at the row's first pixel and right at its last; they walk inward until
            // they meet, so the middle pixel of an odd width stays put.
            uint8_t *left = picture + size_t(y) * row, *right = left + row - 3;
            for (; left < right; left += 3, right -= 3) std::swap_ranges(left, left + 3, right);
        }
    }
    if (flip == 2 || flip == 3) {
        // For flip 3, the rows are swapped after the mirroring, which together turns the picture
        // by 180 degrees; the middle row of an odd height stays.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(picture + size_t(top) * row, picture + size_t(top + 1) * row,
                             picture + size_t(bottom) * row);
    }
}

void greyStill(uint8_t *picture, int width, int height) {
    const size_t pixels = size_t(width) * size_t(height);
    for (uint8_t *p = picture; p < picture + 3 * pixels; p += 3) {
        // The weights sum to 1024, so white stays 255: (1024 * 255) >> 10 = 255. p[2] is red and
        // p[0] is blue.
        const uint8_t grey = uint8_t((306 * p[2] + 601 * p[1] + 117 * p[0]) >> 10);
        p[0] = p[1] = p[2] = grey;
    }
}

void mosaicStill(uint8_t *picture, const uint8_t *mosaic, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const uint8_t *from = mosaic + size_t(y) * size_t(width);
        // Sensor row y goes to stored row height-1-y, so the top sensor row is stored last, which
        // is the top of a bottom-up picture.
        uint8_t *to = picture + size_t(height - 1 - y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = from[x];
    }
}

}  // namespace zel::camlib
