#pragma once
// What a simulated camera looks at, and the light on it. Points of the field of view are
// given as (u, v): u from the left edge (0) to the right edge (1), v from the top edge (0)
// to the bottom edge (1) of the largest sensor window.
#include <array>
#include <iosfwd>
#include <memory>

#include "platform/devices/DeviceTable.h"
#include "zel/export.h"

namespace zel::sim {

using Rgb = std::array<float, 3>;  // red, green, blue

class Scene {
public:
    virtual ~Scene() = default;
    // Reflectance of each colour at the point, 0 (black) to 1 (perfect white).
    virtual Rgb reflectance(float u, float v) const = 0;
};

struct ZEL_PLATFORM_API Lighting {
    float level = 1.0f;        // brightness of the lamp, 1 for a normal desk lamp
    Rgb colour{1.0f, 1.0f, 1.0f};  // relative strength of the lamp's red, green and blue
    bool even = false;         // false: lens fall-off and a lamp to the left

    // Light reaching the point, relative to the level (1 at the brightest place).
    float falloff(float u, float v) const;
};

struct SceneSetup {
    std::shared_ptr<const Scene> scene;
    Lighting lighting;
};

// The scene and light of a table entry: built-in scenes, or an image file. Null scene and a
// message on errors when the image cannot be decoded.
SceneSetup sceneFor(const dev::DeviceEntry &entry, std::ostream &errors);

}  // namespace zel::sim
