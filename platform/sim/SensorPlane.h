#pragma once
// What one sensor window sees before exposure and gains: per frame site, the light its
// colour filter passes (scene reflectance x lamp x fall-off x the filter's sensitivity), in
// fixed point, and where the stuck sites of the sensor fall in the frame. Built once per
// window; each frame then only scales, adds noise and clamps (FrameSynth).
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sim/Scene.h"
#include "platform/sim/SensorCatalog.h"
#include "platform/sim/SensorGeometry.h"

namespace zel::sim {

class SensorPlane {
public:
    static constexpr float unit = 4096.0f;  // plane value of a perfect white under the normal lamp
    // Relative response of the red, green and blue sites after the sensor module's factory
    // colour trim for the stand's own lamp: under the normal lamp at equal gains, paper at a
    // level of about 200 comes out as the camera library's white balance aims, red 5 above
    // green and blue 28 below. Under other lamps the gains need balancing. Monochrome sites
    // use `mono`.
    static constexpr Rgb filterSensitivity{1.01f, 1.0f, 0.89f};
    static constexpr float monoSensitivity = 0.9f;

    SensorPlane(const SensorType &sensor, const SceneSetup &setup, const SensorGeometry &geometry,
                const std::vector<std::pair<int, int>> &stuckSensorSites);

    // A plane of given values (width x height of the geometry), for tests of the frame paths.
    SensorPlane(const SensorGeometry &geometry, std::vector<uint16_t> values, std::vector<uint32_t> stuckFrameSites)
        : geometry_(geometry), values_(std::move(values)), stuck_(std::move(stuckFrameSites)) {}

    const SensorGeometry &geometry() const { return geometry_; }
    const uint16_t *row(int y) const { return values_.data() + size_t(y) * size_t(geometry_.width); }
    const std::vector<uint32_t> &stuckFrameSites() const { return stuck_; }  // y * width + x

    // `count` stuck sites at fixed places of the sensor (column, row), at least 8 sites from
    // the edges and 6 from each other, from the seed.
    static std::vector<std::pair<int, int>> stuckSites(const SensorType &sensor, int count, uint32_t seed);

private:
    SensorGeometry geometry_;
    std::vector<uint16_t> values_;
    std::vector<uint32_t> stuck_;
};

}  // namespace zel::sim
