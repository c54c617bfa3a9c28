#pragma once
// Rows of a 24-bit blue-green-red picture split into byte planes and merged back with
// SSSE3 shuffles, for the files of the SSSE3 and AVX2 levels. Internal to each file that
// includes it, so that each level keeps its own copy.
#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace zel::camlib {

namespace bgr {
namespace {

// Shuffle masks that move byte i of a plane vector to byte 3i + Channel of 48 output bytes
// (interleave), or back (deinterleave).
template <int Channel, bool Interleave>
constexpr std::array<int8_t, 48> shuffleMask() {
    std::array<int8_t, 48> m{};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 16; ++i) {
            const int j = 16 * k + i;
            if (Interleave) m[j] = (j % 3 == Channel) ? static_cast<int8_t>(j / 3) : int8_t(-128);
            else
                m[j] = (3 * i + Channel - 16 * k >= 0 && 3 * i + Channel - 16 * k < 16)
                           ? static_cast<int8_t>(3 * i + Channel - 16 * k)
                           : int8_t(-128);
        }
    }
    return m;
}
alignas(16) inline constexpr std::array<int8_t, 48> kInterleave[3] = {shuffleMask<0, true>(), shuffleMask<1, true>(),
                                                                      shuffleMask<2, true>()};
alignas(16) inline constexpr std::array<int8_t, 48> kDeinterleave[3] = {
    shuffleMask<0, false>(), shuffleMask<1, false>(), shuffleMask<2, false>()};

inline __m128i mask(const std::array<int8_t, 48> &m, int k) {
    return _mm_load_si128(reinterpret_cast<const __m128i *>(m.data() + 16 * k));
}

// Stores 16 pixels from three plane vectors as 48 interleaved bytes.
inline void store16(uint8_t *dst, __m128i b, __m128i g, __m128i r) {
    for (int k = 0; k < 3; ++k) {
        const __m128i v = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(b, mask(kInterleave[0], k)), _mm_shuffle_epi8(g, mask(kInterleave[1], k))),
            _mm_shuffle_epi8(r, mask(kInterleave[2], k)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 16 * k), v);
    }
}

inline void splitRow(const uint8_t *src, uint8_t *b, uint8_t *g, uint8_t *r, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i v[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 3 * x)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 3 * x + 16)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 3 * x + 32))};
        uint8_t *planes[3] = {b + x, g + x, r + x};
        for (int c = 0; c < 3; ++c) {
            const __m128i p = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], mask(kDeinterleave[c], 0)),
                                                        _mm_shuffle_epi8(v[1], mask(kDeinterleave[c], 1))),
                                           _mm_shuffle_epi8(v[2], mask(kDeinterleave[c], 2)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(planes[c]), p);
        }
    }
    for (; x < width; ++x) {
        b[x] = src[3 * x];
        g[x] = src[3 * x + 1];
        r[x] = src[3 * x + 2];
    }
}

inline void mergeRow(const uint8_t *b, const uint8_t *g, const uint8_t *r, uint8_t *dst, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        store16(dst + 3 * x, _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(g + x)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + x)));
    }
    for (; x < width; ++x) {
        dst[3 * x] = b[x];
        dst[3 * x + 1] = g[x];
        dst[3 * x + 2] = r[x];
    }
}

}  // namespace
}  // namespace bgr
}  // namespace zel::camlib
