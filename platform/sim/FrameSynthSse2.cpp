/*
 * Renders a frame sixteen sensor sites per step with SSE2, giving the same bytes as site() for
 * every site. Each row scales its values by the two channel multipliers that alternate along the
 * row, adds the black level, truncates, saturates to 16 bits, adds that row's noise and packs to
 * 0..255. A tail of fewer than sixteen sites goes through site(), and the stuck sites are marked
 * last.
 */
#include "platform/sim/FrameSynth.h"

#include <emmintrin.h>

#include <cstddef>

namespace zel::sim {

void FrameSynth::renderSse2(const SensorPlane &plane, const SensorType &sensor, const FrameScale &scale,
                            const NoiseTable &noise, uint32_t frame, uint8_t *out) {
    // Zero noise for a silent table, sixteen values so that both noise loads stay inside it.
    static const int16_t silence[16] = {};
    const int width = plane.geometry().width, height = plane.geometry().height;
    const __m128 black = _mm_set1_ps(FrameScale::blackLevel + 0.5f);
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < height; ++y) {
        // Each lane group starts at an x divisible by four, so the lanes m0, m1, m0, m1 line up
        // with even and odd columns.
        const float m0 = scale.channel[sensor.channel(y, 0)], m1 = scale.channel[sensor.channel(y, 1)];
        const __m128 m = _mm_setr_ps(m0, m1, m0, m1);
        const uint16_t *in = plane.row(y);
        const int16_t *n = noise.silent() ? nullptr : noise.row(frame, uint32_t(y));
        uint8_t *o = out + size_t(y) * size_t(width);
        int x = 0;
        for (; x + 16 <= width; x += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x + 8));
            const auto level = [&](__m128i v16, bool high) {
                const __m128i v32 = high ? _mm_unpackhi_epi16(v16, zero) : _mm_unpacklo_epi16(v16, zero);
                return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(v32), m), black));
            };
            // Signed packing saturates at 32767, as the std::min in site() does; for example 1000
            // × 0.1 + 2.5 = 102.5 truncates to 102, and noise -3 gives 99.
            __m128i lo = _mm_packs_epi32(level(a, false), level(a, true));
            __m128i hi = _mm_packs_epi32(level(b, false), level(b, true));
            const int16_t *nn = n ? n + x : silence;
            lo = _mm_adds_epi16(lo, _mm_loadu_si128(reinterpret_cast<const __m128i *>(nn)));
            hi = _mm_adds_epi16(hi, _mm_loadu_si128(reinterpret_cast<const __m128i *>(nn + 8)));
            // Unsigned packing clamps to 0..255, as std::clamp does in site().
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + x), _mm_packus_epi16(lo, hi));
        }
        const float mm[2] = {m0, m1};
        // Columns beyond the last whole block of sixteen, each using its column's parity to pick
        // the multiplier.
        for (; x < width; ++x) o[x] = site(in[x], mm[x & 1], n ? n[x] : 0);
    }
    markStuck(plane, out);
}

}  // namespace zel::sim
