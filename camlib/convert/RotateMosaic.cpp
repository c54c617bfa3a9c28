#include "camlib/convert/RotateMosaic.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

// Fills the uncovered edge and swaps the size; w x h is the size before turning.
void finish(int &width, int &height, uint8_t *destination, int flip) {
    const int w = width, h = height;  // destination: h columns, w rows
    if (flip == 4) {
        for (int j = 0; j < w; ++j) destination[static_cast<size_t>(j) * h] = destination[static_cast<size_t>(j) * h + 2];
    } else {
        std::memcpy(destination, destination + 2 * static_cast<size_t>(h), h);
    }
    std::swap(width, height);
}

}  // namespace

void rotateMosaicReference(int &width, int &height, uint8_t *destination, const uint8_t *source, int flip) {
    if (flip != 4 && flip != 5) return;
    const int w = width, h = height;
    if (flip == 4) {
        for (int i = 1; i < h; ++i)
            for (int j = 0; j < w; ++j)
                destination[static_cast<size_t>(j) * h + i] = source[static_cast<size_t>(h - i) * w + j];
    } else {
        for (int i = 0; i < h; ++i)
            for (int j = 1; j < w; ++j)
                destination[static_cast<size_t>(w - j) * h + i] = source[static_cast<size_t>(i) * w + j];
    }
    finish(width, height, destination, flip);
}

void rotateMosaic(int &width, int &height, uint8_t *destination, const uint8_t *source, int flip) {
    if (simdLevel() == SimdLevel::Scalar || (flip != 4 && flip != 5)) {
        rotateMosaicReference(width, height, destination, source, flip);
        return;
    }
    // The same mapping in square tiles, so that reads and writes both stay in cache.
    constexpr int kTile = 64;
    const int w = width, h = height;
    for (int i0 = 0; i0 < h; i0 += kTile) {
        for (int j0 = 0; j0 < w; j0 += kTile) {
            const int i1 = std::min(h, i0 + kTile), j1 = std::min(w, j0 + kTile);
            for (int j = j0; j < j1; ++j) {
                if (flip == 4) {
                    uint8_t *dst = destination + static_cast<size_t>(j) * h;
                    for (int i = std::max(i0, 1); i < i1; ++i) dst[i] = source[static_cast<size_t>(h - i) * w + j];
                } else if (j >= 1) {
                    uint8_t *dst = destination + static_cast<size_t>(w - j) * h;
                    for (int i = i0; i < i1; ++i) dst[i] = source[static_cast<size_t>(i) * w + j];
                }
            }
        }
    }
    finish(width, height, destination, flip);
}

}  // namespace zel::camlib
