#pragma once
// The spike test as a loop the compiler vectorises, shared by the SSE2 and AVX2 files that
// compile it for their level. Internal to each file that includes it.
#include <cstddef>
#include <cstdint>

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

}  // namespace
}  // namespace zel::camlib
