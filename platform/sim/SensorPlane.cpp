/*
 * Computes the fixed per-site light values of one sensor window, finds where stuck sites fall in
 * it, and draws a seeded list of stuck sensor sites. The constructor maps frame columns and rows
 * to sensor coordinates and samples the scene at each sensor position. It weights the sample by
 * filter or mono sensitivity, lamp colour, level and fall-off, then stores it rounded and clamped
 * to 16 bits. stuckSites draws positions with an xorshift generator; its list is what the
 * constructor takes as its last argument.
 */
#include "platform/sim/SensorPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zel::sim {

SensorPlane::SensorPlane(const SensorType &sensor, const SceneSetup &setup, const SensorGeometry &geometry,
                         const std::vector<std::pair<int, int>> &stuckSensorSites)
    : geometry_(geometry), values_(size_t(geometry.width) * size_t(geometry.height)) {
    const Scene &scene = *setup.scene;
    const Lighting &light = setup.lighting;
    const bool mono = sensor.phase == MosaicPhase::Mono;
    // Sensor columns are the same for every row, so they are mapped once.
    std::vector<int> columns(geometry.width);
    for (int x = 0; x < geometry.width; ++x)
        columns[x] = SensorGeometry::sensorSite(x, geometry.columnOffset, geometry.subsampled, sensor.maxWidth);
    for (int y = 0; y < geometry.height; ++y) {
        const int sy = SensorGeometry::sensorSite(y, geometry.rowOffset, geometry.subsampled, sensor.maxHeight);
        // Site centres are normalised by the full sensor size, not by the window, so a window
        // shows only the part of the scene that lies under it.
        const float sv = (float(sy) + 0.5f) / float(sensor.maxHeight);
        uint16_t *out = values_.data() + size_t(y) * size_t(geometry.width);
        for (int x = 0; x < geometry.width; ++x) {
            const int sx = columns[x];
            const auto [u, v] = viewPoint(Mounting::TurnedClockwise, (float(sx) + 0.5f) / float(sensor.maxWidth), sv);
            const Rgb r = scene.reflectance(u, v);
            float seen;
            if (mono) {
                seen = monoSensitivity * (0.30f * r[0] * light.colour[0] + 0.59f * r[1] * light.colour[1] +
                                          0.11f * r[2] * light.colour[2]);
            } else {
                const int c = sensor.channel(sy, sx);
                seen = filterSensitivity[c] * r[c] * light.colour[c];
            }
            const float value = seen * light.level * light.falloff(u, v) * unit;
            // The value is rounded and clamped, so 70000.4 is stored as 65535 and a negative value
            // as 0.
            out[x] = static_cast<uint16_t>(std::clamp(std::lround(value), 0L, 65535L));
        }
    }
    for (auto [sx, sy] : stuckSensorSites) {
        const int x = SensorGeometry::frameSite(sx, geometry.columnOffset, geometry.subsampled, geometry.width);
        const int y = SensorGeometry::frameSite(sy, geometry.rowOffset, geometry.subsampled, geometry.height);
        // A stuck site outside the window, with -1 on either axis, is dropped. The others are
        // stored as y * width + x.
        if (x >= 0 && y >= 0) stuck_.push_back(uint32_t(y) * uint32_t(geometry.width) + uint32_t(x));
    }
}

std::vector<std::pair<int, int>> SensorPlane::stuckSites(const SensorType &sensor, int count, uint32_t seed) {
    std::vector<std::pair<int, int>> sites;
    // The multiply and the +1 keep a zero seed from giving a zero state, on which xorshift would
    // stay at zero.
    uint32_t state = seed * 2654435761U + 1;
    const auto next = [&] {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return state;
    };
    const int spanX = sensor.maxWidth - 16, spanY = sensor.maxHeight - 16;
    // Draws are capped at count x 100, so a crowded sensor returns fewer than count sites instead
    // of looping. A count of 0 or less returns none.
    for (int tries = 0; int(sites.size()) < count && tries < count * 100; ++tries) {
        const int x = 8 + int(next() % uint32_t(spanX)), y = 8 + int(next() % uint32_t(spanY));
        bool apart = true;
        // A candidate is kept only if, for every kept site, it is at least 6 away on one axis or
        // the other.
        for (auto [ox, oy] : sites) apart &= std::abs(ox - x) >= 6 || std::abs(oy - y) >= 6;
        if (apart) sites.emplace_back(x, y);
    }
    return sites;
}

}  // namespace zel::sim
