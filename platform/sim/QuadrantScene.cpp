/*
 * A four-colour test card with a black corner marker, drawn from a point's quadrant.
 */
#include "platform/sim/QuadrantScene.h"

namespace zel::sim {

Rgb QuadrantScene::reflectance(float u, float v) const {
    if (u < markerSize && v < markerSize) return marker;
    if (v < 0.5f) return u < 0.5f ? red : green;
    return u < 0.5f ? blue : white;
}

}  // namespace zel::sim
