#include "camlib/convert/SpikeFilter.h"

#include <algorithm>
#include <cstddef>

#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

[[gnu::always_inline]] inline void cleanRow(uint8_t *__restrict row, const uint8_t *__restrict up,
                                            const uint8_t *__restrict down, int width) {
    for (int x = 0; x < width; ++x) {
        const int v = row[x], u = up[x], d = down[x];
        // The rise over each neighbour, halved as the test reads it: rise / 2 > 16.
        const bool spike = v - u >= 34 && v - d >= 34;
        row[x] = static_cast<uint8_t>(spike ? u : v);
    }
}

[[gnu::always_inline]] inline void cleanRows(uint8_t *mosaic, int width, int height) {
    for (int y = 2; y <= height - 7; ++y) {
        uint8_t *row = mosaic + static_cast<size_t>(y) * width;
        cleanRow(row, row - 2 * width, row + 2 * width, width);
    }
}

// The same loop compiled for two instruction sets; the compiler vectorises it.
[[gnu::target("avx2")]] void removeSpikesAvx2(uint8_t *mosaic, int width, int height) {
    cleanRows(mosaic, width, height);
}
void removeSpikesSse2(uint8_t *mosaic, int width, int height) { cleanRows(mosaic, width, height); }

}  // namespace

void removeSpikesReference(uint8_t *mosaic, int width, int height) {
    for (int y = 2; y <= height - 7; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t &v = mosaic[static_cast<size_t>(y) * width + x];
            const int u = mosaic[static_cast<size_t>(y - 2) * width + x];
            const int d = mosaic[static_cast<size_t>(y + 2) * width + x];
            const int du = std::max(0, v - u), dd = std::max(0, v - d);
            if (du / 2 > 16 && dd / 2 > 16) v = static_cast<uint8_t>(u);
        }
    }
}

void removeSpikes(uint8_t *mosaic, int width, int height) {
    switch (simdLevel()) {
    case SimdLevel::Scalar: removeSpikesReference(mosaic, width, height); return;
    case SimdLevel::Ssse3: removeSpikesSse2(mosaic, width, height); return;
    case SimdLevel::Avx2: removeSpikesAvx2(mosaic, width, height); return;
    }
}

}  // namespace zel::camlib
