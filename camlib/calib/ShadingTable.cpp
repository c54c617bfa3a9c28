#include "camlib/calib/ShadingTable.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sys/ScalarMode.h"

namespace zel::camlib {

size_t ShadingTable::coveredBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return std::min(size_t(width) * size_t(height) * 3, kEntries);
}

bool ShadingTable::measure(const uint8_t *picture, int width, int height, uint16_t *table) {
    if (width < kMinMeasuredWidth) return false;
    const size_t bytes = coveredBytes(width, height);
    for (size_t i = 0; i + 2 < bytes; i += 3) {
        const int b = picture[i], g = picture[i + 1], r = picture[i + 2];
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        // Lightness on the 0..240 scale, rounded: round((hi + lo) / 510 * 241).
        const int lightness = std::min((2 * (hi + lo) * 241 + 510) / 1020, 240);
        const int target = (10 * lightness + 22050) / 100;
        table[i] = uint16_t(target * 64 / std::max(b, 1));
        table[i + 1] = uint16_t(target * 64 / std::max(g, 1));
        table[i + 2] = uint16_t(target * 64 / std::max(r, 1));
    }
    return true;
}

void ShadingTable::applyScalar(uint8_t *picture, size_t bytes, const uint16_t *table) {
    for (size_t i = 0; i < bytes; ++i) picture[i] = uint8_t(std::min((uint32_t(picture[i]) * table[i]) >> 6, 255u));
}

void ShadingTable::applyFast(uint8_t *picture, size_t bytes, const uint16_t *table) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi16(255);
    const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
    // The 32-bit product b * g as high and low halves; any high bit means it saturates.
    auto scale = [&](__m128i b, __m128i g) {
        const __m128i lo = _mm_mullo_epi16(b, g);
        const __m128i hi = _mm_mulhi_epu16(b, g);
        const __m128i over = _mm_cmpeq_epi16(_mm_cmpeq_epi16(hi, zero), zero);
        const __m128i v = _mm_or_si128(_mm_srli_epi16(lo, 6), over);
        // Unsigned minimum with 255 through the signed one.
        return _mm_xor_si128(_mm_min_epi16(_mm_xor_si128(v, bias), _mm_xor_si128(limit, bias)), bias);
    };
    for (; i + 16 <= bytes; i += 16) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(picture + i));
        const __m128i g0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(table + i));
        const __m128i g1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(table + i + 8));
        const __m128i r0 = scale(_mm_unpacklo_epi8(px, zero), g0);
        const __m128i r1 = scale(_mm_unpackhi_epi8(px, zero), g1);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(picture + i), _mm_packus_epi16(r0, r1));
    }
#endif
    applyScalar(picture + i, bytes - i, table + i);
}

void ShadingTable::apply(uint8_t *picture, int width, int height, const uint16_t *table) {
    const size_t bytes = coveredBytes(width, height);
    if (scalarForced()) applyScalar(picture, bytes, table);
    else applyFast(picture, bytes, table);
}

}  // namespace zel::camlib
