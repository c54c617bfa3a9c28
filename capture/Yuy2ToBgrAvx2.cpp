// The YUY2 conversion eight groups at a time with AVX2, byte for byte equal to the double
// formula (see Yuy2ToBgrSse2.cpp for why Y + floor(term + 0.5) is exact away from ties).
//
// The terms plus 0.5 are evaluated in single precision from U and V. Blue and red (plus a
// bias of 256) err by less than 5e-5, while they lie at least 1e-3 and 1e-4 from a whole
// number: flooring is exact. Green is its whole-number numerator (below 2^24, so exact)
// times 1e-4 and errs by less than 2e-5; a green term that is not a whole number lies at
// least 1e-4 from one. So a green fraction within 5e-5 of 0 or 1 is a tie and goes
// through the double formula, and any other is floored exactly. The terms depend on
// (U, V) only, so running all 65536 pairs through this path proves it.
#include "capture/Yuy2ToBgr.h"

#include <immintrin.h>

#include <cstddef>

namespace zel::capture {
namespace {

constexpr int kGroupsPerBlock = 8;

// Places the bytes of one 128-bit lane (8 pixels), holding B[0..7] G[0..7] in p and
// R[0..7] twice in q, in pixel order B G R. Bytes 0..15 of the 24 come from lo, bytes
// 16..23 from hi; -1 selects zero.
inline void interleave(__m256i p, __m256i q, __m256i &lo, __m256i &hi) {
    const __m256i pLo = _mm256_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5,  //
                                         0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
    const __m256i qLo = _mm256_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1,  //
                                         -1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    const __m256i pHi = _mm256_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                         13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i qHi = _mm256_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                         -1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    lo = _mm256_or_si256(_mm256_shuffle_epi8(p, pLo), _mm256_shuffle_epi8(q, qLo));
    hi = _mm256_or_si256(_mm256_shuffle_epi8(p, pHi), _mm256_shuffle_epi8(q, qHi));
}

// A whole number per group as two equal 16-bit halves (one per pixel).
inline __m256i forBothPixels(__m256i whole) {
    const __m256i duplicateLow16 = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,  //
                                                    0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
    return _mm256_shuffle_epi8(whole, duplicateLow16);
}

// Converts 8 groups; false (nothing written) when one of them is a green tie.
inline bool convertBlock(const uint8_t *s, uint8_t *d) {
    const __m256i group = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s));
    const __m256i luma = _mm256_and_si256(group, _mm256_set1_epi32(0x00FF00FF));  // Y0, Y1 as 16-bit lanes
    const __m256 u = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(group, 8), _mm256_set1_epi32(0xFF)));
    const __m256 v = _mm256_cvtepi32_ps(_mm256_srli_epi32(group, 24));

    // Blue and red carry 256 more, which keeps them positive so that truncation floors;
    // the luma they are added to carries 256 less.
    const __m256 blue = _mm256_add_ps(_mm256_mul_ps(u, _mm256_set1_ps(1.771f)),
                                      _mm256_set1_ps(static_cast<float>(256.5 - 128 * 1.771)));
    const __m256 red = _mm256_add_ps(_mm256_mul_ps(v, _mm256_set1_ps(1.4022f)),
                                     _mm256_set1_ps(static_cast<float>(256.5 - 128 * 1.4022)));
    // Green from its exact numerator 10000 * (term + 0.5) = 1361928 - 3456 U - 7145 V.
    const __m256 green = _mm256_mul_ps(
        _mm256_sub_ps(_mm256_sub_ps(_mm256_set1_ps(1361928.0f), _mm256_mul_ps(u, _mm256_set1_ps(3456.0f))),
                      _mm256_mul_ps(v, _mm256_set1_ps(7145.0f))),
        _mm256_set1_ps(0.0001f));
    const __m256 greenFloor = _mm256_floor_ps(green);

    // Tie: the fraction of the green term lies within 5e-5 of 0 or 1.
    const __m256 fromHalf =
        _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(_mm256_sub_ps(green, greenFloor), _mm256_set1_ps(0.5f)));
    if (_mm256_movemask_ps(_mm256_cmp_ps(fromHalf, _mm256_set1_ps(0.5f - 5e-5f), _CMP_GT_OQ))) return false;

    const __m256i lumaLess = _mm256_sub_epi16(luma, _mm256_set1_epi16(256));
    // Saturating packs limit to 0..255. Per 128-bit lane: p = B[0..7] G[0..7], q = R[0..7] twice.
    const __m256i b = _mm256_add_epi16(lumaLess, forBothPixels(_mm256_cvttps_epi32(blue)));
    const __m256i g = _mm256_add_epi16(luma, forBothPixels(_mm256_cvttps_epi32(greenFloor)));
    const __m256i r = _mm256_add_epi16(lumaLess, forBothPixels(_mm256_cvttps_epi32(red)));
    __m256i lo, hi;
    interleave(_mm256_packus_epi16(b, g), _mm256_packus_epi16(r, r), lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm256_castsi256_si128(lo));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d + 16), _mm256_castsi256_si128(hi));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 24), _mm256_extracti128_si256(lo, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d + 40), _mm256_extracti128_si256(hi, 1));
    return true;
}

}  // namespace

void yuy2ToBgrAvx2(int width, int height, const uint8_t *source, uint8_t *destination) {
    const int groups = width / 2;
    for (int r = 0; r < height; ++r) {
        const uint8_t *s = source + static_cast<size_t>(height - 1 - r) * 2 * width;
        uint8_t *d = destination + static_cast<size_t>(r) * 3 * width;
        int g = 0;
        for (; g + kGroupsPerBlock <= groups;
             g += kGroupsPerBlock, s += 4 * kGroupsPerBlock, d += 6 * kGroupsPerBlock) {
            if (convertBlock(s, d)) continue;
            for (int k = 0; k < kGroupsPerBlock; ++k)
                yuy2GroupReference(s[4 * k], s[4 * k + 1], s[4 * k + 2], s[4 * k + 3], d + 6 * k, 2);
        }
        for (; g < groups; ++g, s += 4, d += 6) yuy2GroupReference(s[0], s[1], s[2], s[3], d, 2);
        if (width % 2) yuy2GroupReference(s[0], s[1], 0, 128, d, 1);
    }
}

}  // namespace zel::capture
