#pragma once
// The sampling rules the stretch reference and its fast path share.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/window/Region.h"
#include "platform/window/Stretch.h"

namespace zel::win {

static_assert(std::endian::native == std::endian::little, "the fast stretch reads pixels as little-endian words");

// The source index under the centre of destination index i of n, for a source span of m.
inline int sample(int i, int n, int m) {
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * m / (2 * static_cast<int64_t>(n)));
}

inline const uint8_t *rowStart(const Picture &p, int y) {
    const int memoryRow = p.bottomUp ? p.height - 1 - y : y;
    return p.bits + static_cast<size_t>(memoryRow) * p.stride;
}

// The destination pixels that change: dest within clip within the surface.
inline RECT visiblePart(const Surface &s, const RECT &dest, const RECT &clip) {
    return intersection(intersection(dest, clip), RECT{0, 0, s.width, s.height});
}

inline bool drawable(const Picture &p, const RECT &src, const RECT &dest) {
    return p.bits && !isEmpty(src) && !isEmpty(dest) && src.left >= 0 && src.top >= 0 && src.right <= p.width &&
           src.bottom <= p.height && (p.bitCount == 24 || (p.bitCount == 8 && p.palette));
}

}  // namespace zel::win
