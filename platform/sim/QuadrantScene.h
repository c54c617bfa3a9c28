#pragma once
// A test card whose every part is known: four quadrants of distinct colours (red top left,
// green top right, blue bottom left, white bottom right) and a black square marker in the
// top-left corner. Any turn, mirror, colour swap or blank picture changes what a point shows.
#include "platform/sim/Scene.h"

namespace zel::sim {

class QuadrantScene : public Scene {
public:
    static constexpr Rgb red{0.85f, 0.10f, 0.10f};
    static constexpr Rgb green{0.10f, 0.80f, 0.10f};
    static constexpr Rgb blue{0.10f, 0.10f, 0.85f};
    static constexpr Rgb white{0.90f, 0.90f, 0.90f};
    static constexpr Rgb marker{0.02f, 0.02f, 0.02f};
    static constexpr float markerSize = 0.125f;  // side of the marker, in field-of-view units

    Rgb reflectance(float u, float v) const override;
};

}  // namespace zel::sim
