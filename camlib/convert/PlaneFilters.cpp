/*
 * The scalar 3x3 plane filters: a Gaussian on bytes, then a saturating box sum and an edge measure
 * on 16-bit planes.
 */
#include "camlib/convert/PlaneFilters.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "camlib/convert/Contrast.h"

namespace zel::camlib {

void gaussianSmooth(const uint8_t *source, uint8_t *destination, int width, int height) {
    // Copying first leaves every border value as in the source, including row height-2, which the
    // loop skips. Source and destination must differ, since neighbours are read from source.
    std::memcpy(destination, source, static_cast<size_t>(width) * height);
    for (int y = 1; y <= height - 3; ++y)
        for (int x = 1; x <= width - 2; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            destination[i] = static_cast<uint8_t>(gaussianAt(source + i, width));
        }
}

void boxSum(const int16_t *source, int16_t *destination, int width, int height) {
    std::memset(destination, 0, sizeof(int16_t) * width * height);
    for (int y = 1; y <= height - 2; ++y)
        for (int x = 1; x <= width - 2; ++x) {
            int sum = 0;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    sum = saturate16(sum + source[static_cast<size_t>(y + i) * width + x + j]);
            destination[static_cast<size_t>(y) * width + x] = static_cast<int16_t>(sum);
        }
}

void edgeMeasure(const int16_t *sum, const int16_t *boxedSum, int16_t *destination, int width, int height) {
    std::memset(destination, 0, sizeof(int16_t) * width * height);
    for (int y = 1; y <= height - 2; ++y)
        for (int x = 1; x <= width - 2; ++x) {
            const int box = boxedSum[static_cast<size_t>(y) * width + x];
            int total = 0;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j) {
                    // Nine times the sum saturates before the box is subtracted: a sum of 4000
                    // gives 32767, not 36000.
                    const int term = std::abs(saturate16(9 * sum[static_cast<size_t>(y + i) * width + x + j]) - box);
                    total = saturate16(total + saturate16(term));
                }
            destination[static_cast<size_t>(y) * width + x] = static_cast<int16_t>(total);
        }
}

}  // namespace zel::camlib
