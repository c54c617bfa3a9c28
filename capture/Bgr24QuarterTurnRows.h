#pragma once
// What the 24-bit quarter turn's paths share (see Bgr24QuarterTurn.h): the cache block and
// the pixel rule for the edges the fast path leaves, rows y0 .. y1 - 1 by columns x0 .. x1 - 1.
#include <cstddef>
#include <cstdint>

namespace zel::capture::turn24 {

// Internal linkage: the plain and the SIMD files are compiled for different instruction
// sets, and one copy kept by the linker must not serve them all.
namespace {

// Square blocks of pixels, so that the rows one block reads and writes stay in the cache.
constexpr int kTurnBlock = 32;

template <bool Ninety>
inline void turnPixels(const uint8_t *src, size_t from, int w, int h, uint8_t *to, size_t into, int y0, int y1, int x0,
                       int x1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t *s = src + static_cast<size_t>(y) * from + static_cast<size_t>(x) * 3;
            uint8_t *d = Ninety ? to + static_cast<size_t>(x) * into + static_cast<size_t>(h - 1 - y) * 3
                                : to + static_cast<size_t>(w - 1 - x) * into + static_cast<size_t>(y) * 3;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
}

}  // namespace

}  // namespace zel::capture::turn24
