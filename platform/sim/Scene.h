#pragma once
// What a simulated camera looks at, and the light on it. Points of the view are given as
// (u, v): u from the left edge (0) to the right edge (1), v from the top edge (0) to the
// bottom edge (1) of the view as the operator sees it, upright. A document camera on its
// stand has its sensor turned against the page: the view is portrait (3 wide by 4 high for
// a 4:3 sensor) and each sensor frame shows it turned by a quarter turn (Mounting).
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
    float level = 1.0f;            // brightness of the lamp, 1 for a normal desk lamp
    Rgb colour{1.0f, 1.0f, 1.0f};  // relative strength of the lamp's red, green and blue
    bool even = false;             // false: lens fall-off and a lamp to the left

    // Light reaching the point, relative to the level (1 at the brightest place).
    float falloff(float u, float v) const;
};

// How the sensor's frame shows the upright view. The raw-sensor model's frames show it
// turned clockwise (its software turns them back with flip mode 5, anticlockwise); the UVC
// model's show it turned anticlockwise (its capture library turns each frame a quarter turn
// clockwise by default).
enum class Mounting { TurnedClockwise, TurnedAnticlockwise };

// The view point a sensor point (su, sv), both 0..1 across the sensor's frame, looks at.
struct ViewPoint {
    float u, v;
};
constexpr ViewPoint viewPoint(Mounting mounting, float su, float sv) {
    return mounting == Mounting::TurnedClockwise ? ViewPoint{sv, 1.0f - su} : ViewPoint{1.0f - sv, su};
}

class PageBook;
struct SceneImage;

struct SceneSetup {
    std::shared_ptr<const Scene> scene;  // with a book: its first page
    Lighting lighting;
    std::shared_ptr<const PageBook> book;  // pages turned over time in place of the scene; may be null
};

// A picture stretched over the upright view, at 95 % reflectance for white.
std::shared_ptr<const Scene> imageScene(SceneImage image);

// The scene and light of a table entry: built-in scenes, or an image file. Null scene and a
// message on errors when the image cannot be decoded.
SceneSetup sceneFor(const dev::DeviceEntry &entry, std::ostream &errors);

}  // namespace zel::sim
