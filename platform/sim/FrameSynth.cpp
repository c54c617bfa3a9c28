#include "platform/sim/FrameSynth.h"
#include "platform/sys/ScalarMode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zel::sim {

namespace {

// One site of the reference: the SSE2 path computes the same float product and sum,
// truncates, saturates to 16 bits, adds the noise with 16-bit saturation and packs to 0..255.
inline uint8_t site(uint16_t value, float multiplier, int16_t noise) {
    const float level = float(value) * multiplier + (FrameScale::blackLevel + 0.5f);
    const int whole = std::min(static_cast<int>(level), 32767);
    return static_cast<uint8_t>(std::clamp(whole + noise, 0, 255));
}

void stuck(const SensorPlane &plane, uint8_t *out) {
    for (uint32_t at : plane.stuckFrameSites()) out[at] = 255;
}

}  // namespace

FrameScale FrameScale::of(uint32_t exposure, uint8_t gainRed, uint8_t gainGreen, uint8_t gainBlue) {
    FrameScale s;
    const float base = float(std::min(exposure, maxExposure)) * sensitivity / SensorPlane::unit / 32.0f;
    s.channel[0] = base * gainRed;
    s.channel[1] = base * gainGreen;
    s.channel[2] = base * gainBlue;
    return s;
}

void FrameSynth::render(const SensorPlane &plane, const SensorType &sensor, const FrameScale &scale,
                        const NoiseTable &noise, uint32_t frame, uint8_t *out) {
    if (scalarForced()) renderScalar(plane, sensor, scale, noise, frame, out);
    else renderFast(plane, sensor, scale, noise, frame, out);
}

void FrameSynth::renderScalar(const SensorPlane &plane, const SensorType &sensor, const FrameScale &scale,
                              const NoiseTable &noise, uint32_t frame, uint8_t *out) {
    static const int16_t silence[1] = {0};
    const int width = plane.geometry().width, height = plane.geometry().height;
    for (int y = 0; y < height; ++y) {
        const float m[2] = {scale.channel[sensor.channel(y, 0)], scale.channel[sensor.channel(y, 1)]};
        const uint16_t *in = plane.row(y);
        const int16_t *n = noise.silent() ? silence : noise.row(frame, uint32_t(y));
        const size_t step = noise.silent() ? 0 : 1;
        uint8_t *o = out + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) o[x] = site(in[x], m[x & 1], n[step * size_t(x)]);
    }
    stuck(plane, out);
}

void FrameSynth::renderFast(const SensorPlane &plane, const SensorType &sensor, const FrameScale &scale,
                            const NoiseTable &noise, uint32_t frame, uint8_t *out) {
#ifdef __SSE2__
    static const int16_t silence[16] = {};
    const int width = plane.geometry().width, height = plane.geometry().height;
    const __m128 black = _mm_set1_ps(FrameScale::blackLevel + 0.5f);
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < height; ++y) {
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
            __m128i lo = _mm_packs_epi32(level(a, false), level(a, true));
            __m128i hi = _mm_packs_epi32(level(b, false), level(b, true));
            const int16_t *nn = n ? n + x : silence;
            lo = _mm_adds_epi16(lo, _mm_loadu_si128(reinterpret_cast<const __m128i *>(nn)));
            hi = _mm_adds_epi16(hi, _mm_loadu_si128(reinterpret_cast<const __m128i *>(nn + 8)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + x), _mm_packus_epi16(lo, hi));
        }
        const float mm[2] = {m0, m1};
        for (; x < width; ++x) o[x] = site(in[x], mm[x & 1], n ? n[x] : 0);
    }
    stuck(plane, out);
#else
    renderScalar(plane, sensor, scale, noise, frame, out);
#endif
}

}  // namespace zel::sim
