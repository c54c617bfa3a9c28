// The YUY2 conversion eight groups at a time with SSSE3, byte for byte equal to the double
// formula: the steps of Yuy2ToBgrLanes.h on one 128-bit register, for processors without AVX2.
#include <tmmintrin.h>

#include "capture/Yuy2ToBgr.h"
#include "capture/Yuy2ToBgrLanes.h"

namespace zel::capture {
namespace {

using namespace yuy2lanes;

constexpr int kGroupsPerBlock = 8;

inline __m128i bytes(const ByteShuffle &s) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(s.b)); }

// Sums Y + term of four groups, one group per 32-bit lane, not yet limited.
struct Channels {
    __m128i blueRed0;  // blue of Y0, red of Y1
    __m128i blueRed1;  // blue of Y1, red of Y0
    __m128i green;     // green of Y0, of Y1
    __m128i tie;       // all ones in the lane of a group whose green term is a tie
};

// Four groups (Y0 | U << 8 | Y1 << 16 | V << 24), one per 32-bit lane.
[[gnu::always_inline]] inline Channels channels(__m128i group) {
    const __m128i luma = _mm_and_si128(group, _mm_set1_epi16(0x00FF));
    const __m128i lumaSwapped = _mm_shuffle_epi8(group, bytes(kSwappedLuma));
    // u, v as signed 16-bit lanes: U and V sit in the high bytes.
    const __m128i uv = _mm_srai_epi16(_mm_xor_si128(group, _mm_set1_epi16(-0x8000)), 8);
    const __m128i blueRed = _mm_add_epi16(uv, _mm_mulhrs_epi16(uv, _mm_set1_epi32(kBlueRedFactors)));
    const __m128i numerator = _mm_madd_epi16(uv, _mm_set1_epi32(kGreenFactors));
    const __m128 quotient = _mm_mul_ps(_mm_cvtepi32_ps(numerator), _mm_set1_ps(kGreenScale));
    const __m128i green = _mm_cvtps_epi32(quotient);  // to nearest
    const __m128i halfSteps = _mm_castps_si128(_mm_add_ps(quotient, _mm_set1_ps(kTieProbe)));
    Channels c;
    c.blueRed0 = _mm_add_epi16(luma, blueRed);
    c.blueRed1 = _mm_add_epi16(lumaSwapped, blueRed);
    c.green = _mm_add_epi16(luma, _mm_shuffle_epi8(green, bytes(kLowHalfTwice)));
    c.tie = _mm_cmpeq_epi32(_mm_and_si128(halfSteps, _mm_set1_epi32(kTieFractionMask)), _mm_set1_epi32(kTieFraction));
    return c;
}

// Converts 8 groups (16 pixels, 32 source bytes, 48 destination bytes); returns the groups
// that are ties, whose bytes the caller still has to write.
[[gnu::always_inline]] inline unsigned convertBlock(const uint8_t *s, uint8_t *d) {
    const Channels a = channels(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s)));       // groups 0-3
    const Channels b = channels(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16)));  // groups 4-7
    // p, q and g as in Yuy2ToBgrLanes.h.
    const __m128i p = _mm_packus_epi16(a.blueRed0, a.blueRed1);
    const __m128i q = _mm_packus_epi16(b.blueRed0, b.blueRed1);
    const __m128i g = _mm_packus_epi16(a.green, b.green);
    const __m128i out0 =
        _mm_or_si128(_mm_shuffle_epi8(p, bytes(kPiece0FromP)), _mm_shuffle_epi8(g, bytes(kPiece0FromG)));
    const __m128i out1 =
        _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(p, bytes(kPiece1FromP)), _mm_shuffle_epi8(q, bytes(kPiece1FromQ))),
                     _mm_shuffle_epi8(g, bytes(kPiece1FromG)));
    const __m128i out2 =
        _mm_or_si128(_mm_shuffle_epi8(q, bytes(kPiece2FromQ)), _mm_shuffle_epi8(g, bytes(kPiece2FromG)));
    __m128i *o = reinterpret_cast<__m128i *>(d);
    _mm_storeu_si128(o + 0, out0);
    _mm_storeu_si128(o + 1, out1);
    _mm_storeu_si128(o + 2, out2);
    const unsigned tieA = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(a.tie)));
    const unsigned tieB = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(b.tie)));
    return tieA | tieB << 4;
}

}  // namespace

void yuy2ToBgrSsse3(int width, int height, const uint8_t *source, uint8_t *destination) {
    yuy2lanes::convertRows<kGroupsPerBlock, convertBlock>(width, height, source, destination);
}

}  // namespace zel::capture
