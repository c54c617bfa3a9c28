// The YUY2 conversion eight groups at a time with AVX2, byte for byte equal to the double
// formula (see Yuy2ToBgrTable.cpp for why Y + floor(term + 0.5) is exact away from ties).
//
// The colour terms plus 0.5 are evaluated in single precision from U and V. Their error
// stays below 4e-5, while a term that is not a whole number lies at least 1e-4 from the
// next one (the coefficients are decimals of at most four places), so flooring gives the
// exact result. A green term within 5e-5 of a whole number is a tie; blocks holding one go
// through the double formula. The terms depend on (U, V) only, so running all 65536 pairs
// through this path proves it.
#include "capture/Yuy2ToBgr.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstddef>

namespace zel::capture {

bool yuy2Avx2Supported() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

namespace {

constexpr int kGroupsPerBlock = 8;

// Places the bytes of one 128-bit lane (8 pixels), holding B[0..7] G[0..7] in p and
// R[0..7] twice in q, in pixel order B G R. Bytes 0..15 of the 24 come from lo, bytes
// 16..23 from hi; -1 selects zero.
__attribute__((target("avx2"))) inline void interleave(__m256i p, __m256i q, __m256i &lo, __m256i &hi) {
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

// The floor of each term, as two equal 16-bit halves per group (one per pixel).
__attribute__((target("avx2"))) inline __m256i floorForBothPixels(__m256 term) {
    const __m256i duplicateLow16 = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,  //
                                                    0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
    return _mm256_shuffle_epi8(_mm256_cvttps_epi32(_mm256_floor_ps(term)), duplicateLow16);
}

// Converts 8 groups; false (nothing written) when one of them is a green tie.
__attribute__((target("avx2"))) inline bool convertBlock(const uint8_t *s, uint8_t *d) {
    const __m256i group = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s));
    const __m256i luma = _mm256_and_si256(group, _mm256_set1_epi32(0x00FF00FF));  // Y0, Y1 as 16-bit lanes
    const __m256 u = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(group, 8), _mm256_set1_epi32(0xFF)));
    const __m256 v = _mm256_cvtepi32_ps(_mm256_srli_epi32(group, 24));

    const __m256 blue = _mm256_add_ps(_mm256_mul_ps(u, _mm256_set1_ps(1.771f)),
                                      _mm256_set1_ps(static_cast<float>(0.5 - 128 * 1.771)));
    const __m256 red = _mm256_add_ps(_mm256_mul_ps(v, _mm256_set1_ps(1.4022f)),
                                     _mm256_set1_ps(static_cast<float>(0.5 - 128 * 1.4022)));
    const __m256 green = _mm256_sub_ps(_mm256_sub_ps(_mm256_set1_ps(static_cast<float>(0.5 + 128 * 0.3456 + 128 * 0.7145)),
                                                     _mm256_mul_ps(u, _mm256_set1_ps(0.3456f))),
                                       _mm256_mul_ps(v, _mm256_set1_ps(0.7145f)));

    const __m256 distance = _mm256_andnot_ps(_mm256_set1_ps(-0.0f),
                                             _mm256_sub_ps(green, _mm256_round_ps(green, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)));
    if (_mm256_movemask_ps(_mm256_cmp_ps(distance, _mm256_set1_ps(5e-5f), _CMP_LT_OQ))) return false;

    // Saturating packs limit to 0..255. Per 128-bit lane: p = B[0..7] G[0..7], q = R[0..7] twice.
    const __m256i b = _mm256_add_epi16(luma, floorForBothPixels(blue));
    const __m256i g = _mm256_add_epi16(luma, floorForBothPixels(green));
    const __m256i r = _mm256_add_epi16(luma, floorForBothPixels(red));
    __m256i lo, hi;
    interleave(_mm256_packus_epi16(b, g), _mm256_packus_epi16(r, r), lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm256_castsi256_si128(lo));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d + 16), _mm256_castsi256_si128(hi));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 24), _mm256_extracti128_si256(lo, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d + 40), _mm256_extracti128_si256(hi, 1));
    return true;
}

}  // namespace

__attribute__((target("avx2"))) void yuy2ToBgrAvx2(int width, int height, const uint8_t *source, uint8_t *destination) {
    const int groups = width / 2;
    for (int r = 0; r < height; ++r) {
        const uint8_t *s = source + static_cast<size_t>(height - 1 - r) * 2 * width;
        uint8_t *d = destination + static_cast<size_t>(r) * 3 * width;
        int g = 0;
        for (; g + kGroupsPerBlock <= groups; g += kGroupsPerBlock, s += 4 * kGroupsPerBlock, d += 6 * kGroupsPerBlock) {
            if (convertBlock(s, d)) continue;
            for (int k = 0; k < kGroupsPerBlock; ++k) yuy2GroupReference(s[4 * k], s[4 * k + 1], s[4 * k + 2], s[4 * k + 3], d + 6 * k, 2);
        }
        for (; g < groups; ++g, s += 4, d += 6) yuy2GroupReference(s[0], s[1], s[2], s[3], d, 2);
        if (width % 2) yuy2GroupReference(s[0], s[1], 0, 128, d, 1);
    }
}

}  // namespace zel::capture

#else

namespace zel::capture {

// Other processors have no AVX2; the selection never picks this path there.
bool yuy2Avx2Supported() { return false; }
void yuy2ToBgrAvx2(int width, int height, const uint8_t *source, uint8_t *destination) {
    yuy2ToBgrTable(width, height, source, destination);
}

}  // namespace zel::capture

#endif
