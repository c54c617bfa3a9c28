/*
 * Multiplies each picture byte by its own 16-bit gain from the table, shifts the product right by
 * 6 and saturates at 255, sixteen bytes per SSE2 step; the bytes after the last full step go to
 * applyReference.
 */
#include "camlib/calib/ShadingTable.h"

#include <emmintrin.h>

namespace zel::camlib {

void ShadingTable::applySse2(uint8_t *picture, size_t bytes, const uint16_t *table) {
    size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi16(255);
    const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
    // The 32-bit product b * g as high and low halves; any high bit means it saturates.
    auto scale = [&](__m128i b, __m128i g) {
        const __m128i lo = _mm_mullo_epi16(b, g);
        const __m128i hi = _mm_mulhi_epu16(b, g);
        // All ones where the high half is nonzero: b * g is then at least 65536, so the result
        // exceeds 255 and the forced 0xFFFF clamps to 255.
        const __m128i over = _mm_cmpeq_epi16(_mm_cmpeq_epi16(hi, zero), zero);
        const __m128i v = _mm_or_si128(_mm_srli_epi16(lo, 6), over);
        // Unsigned minimum with 255 through the signed one.
        return _mm_xor_si128(_mm_min_epi16(_mm_xor_si128(v, bias), _mm_xor_si128(limit, bias)), bias);
    };
    for (; i + 16 <= bytes; i += 16) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(picture + i));
        const __m128i g0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(table + i));
        const __m128i g1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(table + i + 8));
        // Gain 64 leaves a byte as it is; byte 100 with gain 96 gives 9600 >> 6 = 150.
        const __m128i r0 = scale(_mm_unpacklo_epi8(px, zero), g0);
        const __m128i r1 = scale(_mm_unpackhi_epi8(px, zero), g1);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(picture + i), _mm_packus_epi16(r0, r1));
    }
    applyReference(picture + i, bytes - i, table + i);
}

}  // namespace zel::camlib
