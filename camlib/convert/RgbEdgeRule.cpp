/*
 * Repairs the edges of a 24-bit picture after conversion by copying neighbouring rows and pixel
 * pairs.
 */
#include "camlib/convert/RgbEdgeRule.h"

#include <cstddef>
#include <cstring>

namespace zel::camlib {

void applyRgbEdgeRule(uint8_t *picture, int width, int height, int flip) {
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    // The top row first, so that the column repair below reaches it as well.
    std::memcpy(picture + (height - 1) * rowBytes, picture + (height - 2) * rowBytes, rowBytes);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = picture + y * rowBytes;
        // Copies count pixels of 3 bytes. Every call uses source and target ranges that do not
        // overlap, as memcpy needs; flip 3 reads up to pixel 5, so it needs width 6 or more.
        auto copyPixels = [row](int from, int to, int count) { std::memcpy(row + 3 * to, row + 3 * from, 3 * count); };
        switch (flip) {
        case 1: copyPixels(2, 0, 2); break;
        case 3:
            copyPixels(width - 4, width - 2, 2);
            copyPixels(3, 0, 3);
            break;
        default: copyPixels(width - 4, width - 2, 2); break;
        }
    }
}

}  // namespace zel::camlib
