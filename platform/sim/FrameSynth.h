#pragma once
// Turns a sensor plane into one raw frame for an exposure value and three gains:
// level = plane x exposure x gain / 32 x sensitivity + black level + noise, clamped to
// 0..255, then the stuck sites at 255. A plain reference and an SSE2 level (same results,
// bit for bit), chosen by platform/sys/SimdDispatch.h.
#include <algorithm>
#include <cstdint>

#include "platform/sim/NoiseTable.h"
#include "platform/sim/SensorCatalog.h"
#include "platform/sim/SensorPlane.h"

namespace zel::sim {

struct FrameScale {
    // Raw levels per exposure unit of a perfect white under the normal lamp at gain 32.
    static constexpr float sensitivity = 0.15f;
    static constexpr float blackLevel = 2.0f;
    static constexpr uint32_t maxExposure = 65535;  // the sensor's shutter register is 16 bits wide

    float channel[3] = {0, 0, 0};  // multiplier of a plane value, per colour channel

    static FrameScale of(uint32_t exposure, uint8_t gainRed, uint8_t gainGreen, uint8_t gainBlue);
};

class FrameSynth {
public:
    // Writes width x height bytes of frame `frame` to out.
    static void render(const SensorPlane &plane, const SensorType &sensor, const FrameScale &scale,
                       const NoiseTable &noise, uint32_t frame, uint8_t *out);
    static void renderReference(const SensorPlane &plane, const SensorType &sensor, const FrameScale &scale,
                                const NoiseTable &noise, uint32_t frame, uint8_t *out);
    // Sixteen sites at a time (x86 only).
    static void renderSse2(const SensorPlane &plane, const SensorType &sensor, const FrameScale &scale,
                           const NoiseTable &noise, uint32_t frame, uint8_t *out);

private:
    // One site: the level, its noise, limited to 0..255. The SSE2 level computes the same
    // float product and sum, truncates, saturates to 16 bits, adds the noise with 16-bit
    // saturation and packs to 0..255. Inline, so that both paths' loops keep it in registers.
    static uint8_t site(uint16_t value, float multiplier, int16_t noise) {
        const float level = float(value) * multiplier + (FrameScale::blackLevel + 0.5f);
        const int whole = std::min(static_cast<int>(level), 32767);
        return static_cast<uint8_t>(std::clamp(whole + noise, 0, 255));
    }
    static void markStuck(const SensorPlane &plane, uint8_t *out);
};

}  // namespace zel::sim
