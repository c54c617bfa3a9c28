// The YUY2 conversion sixteen groups at a time with AVX2, byte for byte equal to the double
// formula (see Yuy2ToBgrSse2.cpp for why Y + floor(term + 0.5) is exact away from ties).
//
// All work is in 16-bit lanes, the terms computed once per group from u = U - 128 and
// v = V - 128:
// - Blue and red: u + round(0.771 u) and v + round(0.4022 v) with pmulhrsw, whose rounding
//   adds exactly one half. The 15-bit constants err by at most 5e-4 and 1.13e-3 over the 256
//   values, while 1.771 u + 0.5 and 1.4022 v + 0.5 lie at least 3e-3 and 1.2e-3 from a whole
//   number: the results are the exact floors.
// - Green: pmaddwd gives the exact numerator n = -3456 u - 7145 v, so the term plus 0.5 is
//   floor(n / 10000 + 0.5), the nearest whole number to n / 10000. Single precision finds it
//   (error below 1.1e-5, while a non-tie n / 10000 lies at least 1e-4 from a half). A tie is
//   n / 10000 on a half: adding 768 rounds the quotient to steps of 2^-14 (6.1e-5), which
//   leaves exactly a half just at ties. Those groups are stored by the double formula after
//   the block.
// The terms depend on (U, V) only, so running all 65536 pairs through this path proves it.
// The sums Y + term lie in -227..481; packing with unsigned saturation limits them to 0..255.
#include "capture/Yuy2ToBgr.h"

#include <immintrin.h>

#include <cstddef>

namespace zel::capture {
namespace {

constexpr int kGroupsPerBlock = 16;

// Per 32-bit group: its low 16 bits in both halves.
inline __m256i lowHalfForBothPixels(__m256i x) {
    return _mm256_shuffle_epi8(x, _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,  //
                                                   0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13));
}

// The same 16-byte shuffle for both 128-bit lanes; -1 selects zero.
inline __m256i lanes(char b0, char b1, char b2, char b3, char b4, char b5, char b6, char b7, char b8, char b9, char b10,
                     char b11, char b12, char b13, char b14, char b15) {
    return _mm256_broadcastsi128_si256(
        _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15));
}

// Sums Y + term of eight groups, one group per 32-bit lane, not yet limited. Blue and red
// share lanes: the first pixel's blue with the second's red, and the other way round, which
// saves shuffling the terms to both pixels.
struct Channels {
    __m256i blueRed0;  // blue of Y0, red of Y1
    __m256i blueRed1;  // blue of Y1, red of Y0
    __m256i green;     // green of Y0, of Y1
    __m256i tie;       // all ones in the lane of a group whose green term is a tie
};

// Eight groups (Y0 | U << 8 | Y1 << 16 | V << 24), one per 32-bit lane.
[[gnu::always_inline]] inline Channels channels(__m256i group) {
    const __m256i luma = _mm256_and_si256(group, _mm256_set1_epi16(0x00FF));
    const __m256i lumaSwapped =
        _mm256_shuffle_epi8(group, lanes(2, -1, 0, -1, 6, -1, 4, -1, 10, -1, 8, -1, 14, -1, 12, -1));
    // u, v as signed 16-bit lanes: U and V sit in the high bytes.
    const __m256i uv = _mm256_srai_epi16(_mm256_xor_si256(group, _mm256_set1_epi16(-0x8000)), 8);
    const __m256i blueRed = _mm256_add_epi16(uv, _mm256_mulhrs_epi16(uv, _mm256_set1_epi32((13179 << 16) | 25264)));
    const __m256i numerator = _mm256_madd_epi16(uv, _mm256_set1_epi32(static_cast<int>(0xE417F280u)));  // -7145, -3456
    const __m256 quotient = _mm256_mul_ps(_mm256_cvtepi32_ps(numerator), _mm256_set1_ps(1e-4f));
    const __m256i green = _mm256_cvtps_epi32(quotient);  // to nearest
    const __m256i halfSteps = _mm256_castps_si256(_mm256_add_ps(quotient, _mm256_set1_ps(768.0f)));
    Channels c;
    c.blueRed0 = _mm256_add_epi16(luma, blueRed);
    c.blueRed1 = _mm256_add_epi16(lumaSwapped, blueRed);
    c.green = _mm256_add_epi16(luma, lowHalfForBothPixels(green));
    c.tie = _mm256_cmpeq_epi32(_mm256_and_si256(halfSteps, _mm256_set1_epi32(0x3FFF)), _mm256_set1_epi32(0x2000));
    return c;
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
    // Per lane, for its pixels 0-15: p holds blue and red of pixels 0-7, q of pixels 8-15
    // (blue of even pixels and red of odd ones at bytes 0-7, the others at 8-15), g green.
    const __m256i p = _mm256_packus_epi16(a.blueRed0, a.blueRed1);
    const __m256i q = _mm256_packus_epi16(b.blueRed0, b.blueRed1);
    const __m256i g = _mm256_packus_epi16(a.green, b.green);
    // The 48 bytes B G R of a lane's 16 pixels as three 16-byte pieces.
    const __m256i out0 =
        _mm256_or_si256(_mm256_shuffle_epi8(p, lanes(0, -1, 9, 8, -1, 1, 2, -1, 11, 10, -1, 3, 4, -1, 13, 12)),
                        _mm256_shuffle_epi8(g, lanes(-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1)));
    const __m256i out1 = _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(p, lanes(-1, 5, 6, -1, 15, 14, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1)),
                        _mm256_shuffle_epi8(q, lanes(-1, -1, -1, -1, -1, -1, -1, -1, 0, -1, 9, 8, -1, 1, 2, -1))),
        _mm256_shuffle_epi8(g, lanes(5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10)));
    const __m256i out2 =
        _mm256_or_si256(_mm256_shuffle_epi8(q, lanes(11, 10, -1, 3, 4, -1, 13, 12, -1, 5, 6, -1, 15, 14, -1, 7)),
                        _mm256_shuffle_epi8(g, lanes(-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1)));
    __m128i *o = reinterpret_cast<__m128i *>(d);
    _mm_storeu_si128(o + 0, _mm256_castsi256_si128(out0));
    _mm_storeu_si128(o + 1, _mm256_castsi256_si128(out1));
    _mm_storeu_si128(o + 2, _mm256_castsi256_si128(out2));
    _mm_storeu_si128(o + 3, _mm256_extracti128_si256(out0, 1));
    _mm_storeu_si128(o + 4, _mm256_extracti128_si256(out1, 1));
    _mm_storeu_si128(o + 5, _mm256_extracti128_si256(out2, 1));
    if (!_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(a.tie, b.tie)))) [[likely]]
        return 0;
    // a holds groups 0-3 and 8-11, b 4-7 and 12-15.
    const unsigned tieA = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(a.tie)));
    const unsigned tieB = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(b.tie)));
    return (tieA & 0xF) | (tieB & 0xF) << 4 | (tieA >> 4) << 8 | (tieB >> 4) << 12;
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
        // Rows are read bottom up, each a jump back in memory that the hardware prefetcher
        // follows late: ask for the next row's block while converting this one.
        const uint8_t *next = r + 1 < height ? row - static_cast<ptrdiff_t>(2) * width : row;
        for (; g + kGroupsPerBlock <= groups; g += kGroupsPerBlock) {
            _mm_prefetch(reinterpret_cast<const char *>(next + 4 * g), _MM_HINT_T0);
            convertBlockExactly(row + 4 * g, out + 6 * g);
        }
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
