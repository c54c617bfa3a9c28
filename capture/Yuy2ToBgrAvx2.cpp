// The YUY2 conversion sixteen groups at a time with AVX2, byte for byte equal to the double
// formula: the steps of Yuy2ToBgrLanes.h on both 128-bit lanes.
#include <immintrin.h>

#include "capture/Yuy2ToBgr.h"
#include "capture/Yuy2ToBgrLanes.h"

namespace zel::capture {
namespace {

using namespace yuy2lanes;

constexpr int kGroupsPerBlock = 16;

// The same 16-byte shuffle for both 128-bit lanes.
inline __m256i lanes(const ByteShuffle &s) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s.b)));
}

// Sums Y + term of eight groups, one group per 32-bit lane, not yet limited.
struct Channels {
    __m256i blueRed0;  // blue of Y0, red of Y1
    __m256i blueRed1;  // blue of Y1, red of Y0
    __m256i green;     // green of Y0, of Y1
    __m256i tie;       // all ones in the lane of a group whose green term is a tie
};

// Eight groups (Y0 | U << 8 | Y1 << 16 | V << 24), one per 32-bit lane.
[[gnu::always_inline]] inline Channels channels(__m256i group) {
    const __m256i luma = _mm256_and_si256(group, _mm256_set1_epi16(0x00FF));
    const __m256i lumaSwapped = _mm256_shuffle_epi8(group, lanes(kSwappedLuma));
    // u, v as signed 16-bit lanes: U and V sit in the high bytes.
    const __m256i uv = _mm256_srai_epi16(_mm256_xor_si256(group, _mm256_set1_epi16(-0x8000)), 8);
    const __m256i blueRed = _mm256_add_epi16(uv, _mm256_mulhrs_epi16(uv, _mm256_set1_epi32(kBlueRedFactors)));
    const __m256i numerator = _mm256_madd_epi16(uv, _mm256_set1_epi32(kGreenFactors));
    const __m256 quotient = _mm256_mul_ps(_mm256_cvtepi32_ps(numerator), _mm256_set1_ps(kGreenScale));
    const __m256i green = _mm256_cvtps_epi32(quotient);  // to nearest
    const __m256i halfSteps = _mm256_castps_si256(_mm256_add_ps(quotient, _mm256_set1_ps(kTieProbe)));
    Channels c;
    c.blueRed0 = _mm256_add_epi16(luma, blueRed);
    c.blueRed1 = _mm256_add_epi16(lumaSwapped, blueRed);
    c.green = _mm256_add_epi16(luma, _mm256_shuffle_epi8(green, lanes(kLowHalfTwice)));
    c.tie = _mm256_cmpeq_epi32(_mm256_and_si256(halfSteps, _mm256_set1_epi32(kTieFractionMask)),
                               _mm256_set1_epi32(kTieFraction));
    return c;
}

inline __m256i loadLanes(const uint8_t *low, const uint8_t *high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i *>(high)), 1);
}

// Converts 16 groups (32 pixels, 64 source bytes, 96 destination bytes); returns the groups
// that are ties, whose bytes the caller still has to write.
[[gnu::always_inline]] inline unsigned convertBlock(const uint8_t *s, uint8_t *d) {
    // Each 128-bit lane carries 8 consecutive groups' worth: a has groups 0-3 and 8-11, b 4-7
    // and 12-15, so that after packing a lane holds pixels 0-15 or 16-31.
    const Channels a = channels(loadLanes(s, s + 32));
    const Channels b = channels(loadLanes(s + 16, s + 48));
    // Per lane, for its pixels 0-15: p, q and g as in Yuy2ToBgrLanes.h.
    const __m256i p = _mm256_packus_epi16(a.blueRed0, a.blueRed1);
    const __m256i q = _mm256_packus_epi16(b.blueRed0, b.blueRed1);
    const __m256i g = _mm256_packus_epi16(a.green, b.green);
    const __m256i out0 =
        _mm256_or_si256(_mm256_shuffle_epi8(p, lanes(kPiece0FromP)), _mm256_shuffle_epi8(g, lanes(kPiece0FromG)));
    const __m256i out1 = _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(p, lanes(kPiece1FromP)), _mm256_shuffle_epi8(q, lanes(kPiece1FromQ))),
        _mm256_shuffle_epi8(g, lanes(kPiece1FromG)));
    const __m256i out2 =
        _mm256_or_si256(_mm256_shuffle_epi8(q, lanes(kPiece2FromQ)), _mm256_shuffle_epi8(g, lanes(kPiece2FromG)));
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

}  // namespace

void yuy2ToBgrAvx2(int width, int height, const uint8_t *source, uint8_t *destination) {
    yuy2lanes::convertRows<kGroupsPerBlock, convertBlock>(width, height, source, destination);
}

}  // namespace zel::capture
