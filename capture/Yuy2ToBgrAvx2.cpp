// The YUY2 conversion sixteen groups at a time with AVX2, byte for byte equal to the double
// formula (see Yuy2ToBgrSse2.cpp for why Y + floor(term + 0.5) is exact away from ties).
//
// All work is in 16-bit lanes, the terms computed once per group from u = U - 128 and
// v = V - 128 and then given to both pixels:
// - Blue and red: u + round(0.771 u) and v + round(0.4022 v) with pmulhrsw, whose rounding
//   adds exactly one half. The 15-bit constants err by at most 5e-4 and 1.1e-3 over the 256
//   values, while 1.771 u + 0.5 and 1.4022 v + 0.5 lie at least 3e-3 and 1.2e-3 from a whole
//   number: the results are the exact floors.
// - Green: pmaddwd gives the exact numerator n = -3456 u - 7145 v, so the term plus 0.5 is
//   floor(n / 10000 + 0.5), the nearest whole number to n / 10000. Single precision finds it
//   (error below 1e-5, while a non-tie n / 10000 lies at least 1e-4 from a half). The
//   remainder n - 10000 q, exact in 16 bits, is +-5000 just at a tie: those groups are
//   stored by the double formula after the block.
// The terms depend on (U, V) only, so running all 65536 pairs through this path proves it.
// The sums Y + term lie in -227..481; packing with unsigned saturation limits them to 0..255.
#include "capture/Yuy2ToBgr.h"

#include <immintrin.h>

#include <cstddef>

namespace zel::capture {
namespace {

constexpr int kGroupsPerBlock = 16;

// Per 32-bit group (Y0 | U << 8 | Y1 << 16 | V << 24) after the colour terms: the whole
// numbers of the low (blue) or high (red) 16 bits for both pixels.
inline __m256i lowHalfForBothPixels(__m256i x) {
    return _mm256_shuffle_epi8(x, _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,  //
                                                   0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13));
}
inline __m256i highHalfForBothPixels(__m256i x) {
    return _mm256_shuffle_epi8(x, _mm256_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15,  //
                                                   2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15));
}

// The same 16-byte shuffle for both 128-bit lanes; -1 selects zero.
inline __m256i lanes(char b0, char b1, char b2, char b3, char b4, char b5, char b6, char b7, char b8, char b9, char b10,
                     char b11, char b12, char b13, char b14, char b15) {
    return _mm256_broadcastsi128_si256(
        _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15));
}

struct Channels {
    __m256i blue, green, red;  // 16-bit sums per pixel, not yet limited
    __m256i tie;               // 16-bit lanes of 0xFFFF in the low half of a group at a tie
};

// Eight groups, one per 32-bit lane.
[[gnu::always_inline]] inline Channels channels(__m256i group) {
    const __m256i luma = _mm256_and_si256(group, _mm256_set1_epi16(0x00FF));
    // u, v as signed 16-bit lanes: U and V sit in the high bytes.
    const __m256i uv = _mm256_srai_epi16(_mm256_xor_si256(group, _mm256_set1_epi16(-0x8000)), 8);
    const __m256i blueRed = _mm256_add_epi16(uv, _mm256_mulhrs_epi16(uv, _mm256_set1_epi32((13181 << 16) | 25264)));
    const __m256i numerator = _mm256_madd_epi16(uv, _mm256_set1_epi32(static_cast<int>(0xE417F280u)));  // -7145, -3456
    const __m256i green =
        _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(numerator), _mm256_set1_ps(1e-4f)));  // to nearest
    const __m256i remainder = _mm256_sub_epi16(numerator, _mm256_mullo_epi16(green, _mm256_set1_epi16(10000)));
    Channels c;
    c.blue = _mm256_add_epi16(luma, lowHalfForBothPixels(blueRed));
    c.green = _mm256_add_epi16(luma, lowHalfForBothPixels(green));
    c.red = _mm256_add_epi16(luma, highHalfForBothPixels(blueRed));
    c.tie = _mm256_cmpeq_epi16(_mm256_abs_epi16(remainder), _mm256_set1_epi16(5000));
    return c;
}

// The groups of a 16-group block whose green term is a tie, one bit per group.
inline unsigned tieGroups(__m256i tieA, __m256i tieB) {
    // Low halves only (bit 4k of the byte mask); a holds groups 0-3 and 8-11, b 4-7 and 12-15.
    const unsigned a = static_cast<unsigned>(_mm256_movemask_epi8(tieA)) & 0x11111111u;
    const unsigned b = static_cast<unsigned>(_mm256_movemask_epi8(tieB)) & 0x11111111u;
    unsigned groups = 0;
    for (int k = 0; k < 8; ++k) {
        const int slot = (k < 4 ? k : k + 4);
        if (a >> (4 * k) & 1) groups |= 1u << slot;
        if (b >> (4 * k) & 1) groups |= 1u << (slot + 4);
    }
    return groups;
}

inline __m256i loadLanes(const uint8_t *low, const uint8_t *high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i *>(high)), 1);
}

[[gnu::noinline]] void writeTies(const uint8_t *s, uint8_t *d, unsigned ties) {
    for (; ties != 0; ties &= ties - 1) {
        const int k = __builtin_ctz(ties);
        yuy2GroupReference(s[4 * k], s[4 * k + 1], s[4 * k + 2], s[4 * k + 3], d + 6 * k, 2);
    }
}

// Converts 16 groups (32 pixels, 64 source bytes, 96 destination bytes); returns the groups
// that are ties, whose bytes the caller still has to write.
[[gnu::always_inline]] inline unsigned convertBlock(const uint8_t *s, uint8_t *d) {
    // Each 128-bit lane carries 8 consecutive groups' worth: a has groups 0-3 and 8-11, b 4-7
    // and 12-15, so that after packing a lane holds pixels 0-15 or 16-31.
    const Channels a = channels(loadLanes(s, s + 32));
    const Channels b = channels(loadLanes(s + 16, s + 48));
    // Per lane: p = B[0..7] G[0..7], q = B[8..15] G[8..15], r = R[0..15].
    const __m256i p = _mm256_packus_epi16(a.blue, a.green);
    const __m256i q = _mm256_packus_epi16(b.blue, b.green);
    const __m256i r = _mm256_packus_epi16(a.red, b.red);
    // The 48 bytes B G R of a lane's 16 pixels as three 16-byte pieces.
    const __m256i out0 =
        _mm256_or_si256(_mm256_shuffle_epi8(p, lanes(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5)),
                        _mm256_shuffle_epi8(r, lanes(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1)));
    const __m256i out1 = _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(p, lanes(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
                        _mm256_shuffle_epi8(q, lanes(-1, -1, -1, -1, -1, -1, -1, -1, 0, 8, -1, 1, 9, -1, 2, 10))),
        _mm256_shuffle_epi8(r, lanes(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1)));
    const __m256i out2 =
        _mm256_or_si256(_mm256_shuffle_epi8(q, lanes(-1, 3, 11, -1, 4, 12, -1, 5, 13, -1, 6, 14, -1, 7, 15, -1)),
                        _mm256_shuffle_epi8(r, lanes(10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15)));
    __m128i *o = reinterpret_cast<__m128i *>(d);
    _mm_storeu_si128(o + 0, _mm256_castsi256_si128(out0));
    _mm_storeu_si128(o + 1, _mm256_castsi256_si128(out1));
    _mm_storeu_si128(o + 2, _mm256_castsi256_si128(out2));
    _mm_storeu_si128(o + 3, _mm256_extracti128_si256(out0, 1));
    _mm_storeu_si128(o + 4, _mm256_extracti128_si256(out1, 1));
    _mm_storeu_si128(o + 5, _mm256_extracti128_si256(out2, 1));
    const __m256i tie = _mm256_or_si256(a.tie, b.tie);
    if (!(_mm256_movemask_epi8(tie) & 0x11111111)) [[likely]]
        return 0;
    return tieGroups(a.tie, b.tie);
}

// Converts a block, then writes its tie groups again through the double formula (rare:
// 8 of the 65536 colour pairs).
[[gnu::always_inline]] inline void convertBlockExactly(const uint8_t *s, uint8_t *d) {
    const unsigned ties = convertBlock(s, d);
    if (ties != 0) [[unlikely]]
        writeTies(s, d, ties);
}

}  // namespace

void yuy2ToBgrAvx2(int width, int height, const uint8_t *source, uint8_t *destination) {
    const int groups = width / 2;
    for (int r = 0; r < height; ++r) {
        const uint8_t *row = source + static_cast<size_t>(height - 1 - r) * 2 * width;
        uint8_t *out = destination + static_cast<size_t>(r) * 3 * width;
        int g = 0;
        for (; g + kGroupsPerBlock <= groups; g += kGroupsPerBlock) convertBlockExactly(row + 4 * g, out + 6 * g);
        if (g < groups && groups >= kGroupsPerBlock) {
            // The last block ends at the row's end, writing again some groups it overlaps.
            g = groups - kGroupsPerBlock;
            convertBlockExactly(row + 4 * g, out + 6 * g);
            g = groups;
        }
        for (; g < groups; ++g)
            yuy2GroupReference(row[4 * g], row[4 * g + 1], row[4 * g + 2], row[4 * g + 3], out + 6 * g, 2);
        if (width % 2) yuy2GroupReference(row[4 * groups], row[4 * groups + 1], 0, 128, out + 6 * groups, 1);
    }
}

}  // namespace zel::capture
