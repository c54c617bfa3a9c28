// The YUY2 quarter turn four row pairs by four groups at a time: the group rule on whole
// registers of four groups, then a 4 x 4 transpose of 32-bit groups puts each group column
// into its new row. Edges that do not fill a tile go through the reference's rule.
#include <emmintrin.h>

#include <algorithm>

#include "capture/Yuy2QuarterTurn.h"
#include "capture/Yuy2QuarterTurnRows.h"

namespace zel::capture {

namespace {

constexpr int kTurnBlock = 32;  // row pairs and groups of a cache block, a multiple of 4

inline void transpose(__m128i &r0, __m128i &r1, __m128i &r2, __m128i &r3) {
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
    r0 = _mm_unpacklo_epi64(t0, t1);
    r1 = _mm_unpackhi_epi64(t0, t1);
    r2 = _mm_unpacklo_epi64(t2, t3);
    r3 = _mm_unpackhi_epi64(t2, t3);
}

// Row pairs i .. i + 3 by groups g .. g + 3.
template <bool Ninety>
inline void turnTile(const uint8_t *src, size_t from, int w, int h, uint8_t *to, size_t into, int i, int g) {
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    const __m128i keepFirst = _mm_set1_epi32(Ninety ? int(0xFFFFFF00u) : int(0xFF00FFFFu));
    const __m128i keepSecond = _mm_set1_epi32(Ninety ? int(0xFF00FFFFu) : int(0xFFFFFF00u));
    __m128i first[4], second[4];
    for (int p = 0; p < 4; ++p) {
        const uint8_t *s = src + static_cast<size_t>(2 * (i + p)) * from + static_cast<size_t>(g) * 4;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + from));
        // The reference's rule, group by group; the 90 turn writes the pairs in reverse.
        const int k = Ninety ? 3 - p : p;
        if (Ninety) {
            first[k] = _mm_or_si128(_mm_and_si128(a, keepFirst), _mm_and_si128(_mm_srli_epi32(b, 16), lowByte));
            second[k] = _mm_or_si128(_mm_and_si128(b, keepSecond), _mm_slli_epi32(_mm_and_si128(a, lowByte), 16));
        } else {
            first[k] = _mm_or_si128(_mm_and_si128(a, keepFirst), _mm_slli_epi32(_mm_and_si128(b, lowByte), 16));
            second[k] = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(a, 16), lowByte), _mm_and_si128(b, keepSecond));
        }
    }
    transpose(first[0], first[1], first[2], first[3]);
    transpose(second[0], second[1], second[2], second[3]);
    const int pairs = h / 2;
    const size_t at = static_cast<size_t>(Ninety ? pairs - 4 - i : i) * 4;
    for (int j = 0; j < 4; ++j) {
        const int gj = g + j;
        uint8_t *f = to + static_cast<size_t>(Ninety ? 2 * gj + 1 : w - 1 - 2 * gj) * into + at;
        uint8_t *s = to + static_cast<size_t>(Ninety ? 2 * gj : w - 2 - 2 * gj) * into + at;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(f), first[j]);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(s), second[j]);
    }
}

template <bool Ninety>
void turnAll(const uint8_t *src, size_t from, int w, int h, uint8_t *to, size_t into) {
    const int pairs = h / 2, groups = w / 2;
    const int tiledPairs = pairs & ~3, tiledGroups = groups & ~3;
    for (int ib = 0; ib < tiledPairs; ib += kTurnBlock)
        for (int gb = 0; gb < tiledGroups; gb += kTurnBlock) {
            const int ie = std::min(ib + kTurnBlock, tiledPairs), ge = std::min(gb + kTurnBlock, tiledGroups);
            for (int g = gb; g < ge; g += 4)
                for (int i = ib; i < ie; i += 4) turnTile<Ninety>(src, from, w, h, to, into, i, g);
        }
    turn16::turnGroups<Ninety>(src, from, w, h, to, into, tiledPairs, pairs, 0, groups);
    turn16::turnGroups<Ninety>(src, from, w, h, to, into, 0, tiledPairs, tiledGroups, groups);
}

}  // namespace

void yuy2QuarterTurnSse2(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety) {
    if (ninety) turnAll<true>(source, from, w, h, to, into);
    else turnAll<false>(source, from, w, h, to, into);
}

}  // namespace zel::capture
