#pragma once
// The group rule of the YUY2 quarter turn (see Yuy2QuarterTurn.h), shared by the reference
// and the edges the fast paths leave to it: row pairs i0 .. i1 - 1 by groups g0 .. g1 - 1.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/image/LittleEndian.h"

namespace zel::capture::turn16 {

// Internal linkage: the plain and the SIMD files are compiled for different instruction
// sets, and one copy kept by the linker must not serve them all.
namespace {

template <bool Ninety>
inline void turnGroups(const uint8_t *src, size_t from, int w, int h, uint8_t *to, size_t into, int i0, int i1, int g0,
                       int g1) {
    static_assert(std::endian::native == std::endian::little, "groups are handled as little-endian words");
    const int pairs = h / 2;
    for (int g = g0; g < g1; ++g) {
        uint8_t *first = to + static_cast<size_t>(Ninety ? 2 * g + 1 : w - 1 - 2 * g) * into;
        uint8_t *second = to + static_cast<size_t>(Ninety ? 2 * g : w - 2 - 2 * g) * into;
        for (int i = i0; i < i1; ++i) {
            const uint8_t *s = src + static_cast<size_t>(2 * i) * from + static_cast<size_t>(g) * 4;
            const uint32_t s0 = image::loadLe32(s), s1 = image::loadLe32(s + from);
            const size_t at = static_cast<size_t>(Ninety ? pairs - 1 - i : i) * 4;
            if (Ninety) {
                image::storeLe32(first + at, (s0 & 0xFFFFFF00u) | ((s1 >> 16) & 0xFFu));
                image::storeLe32(second + at, (s1 & 0xFF00FFFFu) | ((s0 & 0xFFu) << 16));
            } else {
                image::storeLe32(first + at, (s0 & 0xFF00FFFFu) | ((s1 & 0xFFu) << 16));
                image::storeLe32(second + at, ((s0 >> 16) & 0xFFu) | (s1 & 0xFFFFFF00u));
            }
        }
    }
}

}  // namespace

}  // namespace zel::capture::turn16
