/*
 * Renders simulated sensor frames: every raw plane value is turned into an output byte from the
 * channel factor of its row and column parity and the noise of that frame and row, then stuck
 * sites are forced to 255. render calls through an operation table that lists the scalar reference
 * and, on x86 builds, an SSE2 version.
 */
#include "platform/sim/FrameSynth.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sys/SimdDispatch.h"

namespace zel::sim {

void FrameSynth::markStuck(const SensorPlane &plane, uint8_t *out) {
    for (uint32_t at : plane.stuckFrameSites()) out[at] = 255;
}

FrameScale FrameScale::of(uint32_t exposure, uint8_t gainRed, uint8_t gainGreen, uint8_t gainBlue) {
    FrameScale s;
    // Exposure is capped at maxExposure; a channel gain of 32 cancels the division by 32, leaving
    // the base factor.
    const float base = float(std::min(exposure, maxExposure)) * sensitivity / SensorPlane::unit / 32.0f;
    s.channel[0] = base * gainRed;
    s.channel[1] = base * gainGreen;
    s.channel[2] = base * gainBlue;
    return s;
}

void FrameSynth::renderReference(const SensorPlane &plane, const SensorType &sensor, const FrameScale &scale,
                                 const NoiseTable &noise, uint32_t frame, uint8_t *out) {
    // With silent noise the step is 0, so every pixel reads this single zero and the inner loop
    // needs no branch.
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
    markStuck(plane, out);
}

namespace {
// Both entries share renderReference's signature, so render passes its arguments through
// unchanged.
const SimdOperation<decltype(FrameSynth::renderReference)> kRenderFrame{
    "renderSimulatedFrame",
    {
        {SimdLevel::Scalar, FrameSynth::renderReference},
#if ZEL_SIMD_X86
        {SimdLevel::Sse2, FrameSynth::renderSse2},
#endif
    }};
}  // namespace

void FrameSynth::render(const SensorPlane &plane, const SensorType &sensor, const FrameScale &scale,
                        const NoiseTable &noise, uint32_t frame, uint8_t *out) {
    kRenderFrame(plane, sensor, scale, noise, frame, out);
}

}  // namespace zel::sim
