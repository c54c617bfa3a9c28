/*
 * The same mapping as turnMosaicReference, without the edge fill, visited in 64 x 64 blocks of
 * source rows and columns.
 */
#include "camlib/convert/RotateMosaic.h"

#include <cstddef>

namespace zel::camlib {

// The reference's mapping in square tiles, so that reads and writes both stay in cache.
void turnMosaicSse2(int w, int h, uint8_t *destination, const uint8_t *source, int flip) {
    constexpr int kTile = 64;
    for (int i0 = 0; i0 < h; i0 += kTile) {
        for (int j0 = 0; j0 < w; j0 += kTile) {
            // The last tiles are clipped to h and w.
            const int i1 = h < i0 + kTile ? h : i0 + kTile, j1 = w < j0 + kTile ? w : j0 + kTile;
            for (int j = j0; j < j1; ++j) {
                if (flip == 4) {
                    uint8_t *dst = destination + static_cast<size_t>(j) * h;
                    // Starting at max(i0, 1) keeps the reference's skip of i = 0, which matters
                    // only in the first tile row. Flip 5 skips source column 0 in the same way.
                    for (int i = i0 > 1 ? i0 : 1; i < i1; ++i) dst[i] = source[static_cast<size_t>(h - i) * w + j];
                } else if (j >= 1) {
                    uint8_t *dst = destination + static_cast<size_t>(w - j) * h;
                    for (int i = i0; i < i1; ++i) dst[i] = source[static_cast<size_t>(i) * w + j];
                }
            }
        }
    }
}

}  // namespace zel::camlib
