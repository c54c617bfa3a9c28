#include <cmath>
#include <ostream>

#include "platform/sim/PageBook.h"
#include "platform/sim/PageScene.h"
#include "platform/sim/QuadrantScene.h"
#include "platform/sim/Scene.h"
#include "platform/sim/SceneImage.h"

namespace zel::sim {

float Lighting::falloff(float u, float v) const {
    if (even) return 1.0f;
    // Lens fall-off: about 0.6 in the corners. The lamp stands to the left, so the left edge
    // gets about a quarter more light than the right.
    const float du = u - 0.5f, dv = v - 0.5f;
    const float r2 = (du * du + dv * dv) * 2.0f;
    const float lens = 1.0f / ((1.0f + 0.3f * r2) * (1.0f + 0.3f * r2));
    const float lamp = (1.0f + 0.25f * (0.5f - u)) / 1.04f;
    return lens * lamp;
}

namespace {
class ImageScene : public Scene {
public:
    explicit ImageScene(SceneImage image) : image_(std::move(image)) {}
    Rgb reflectance(float u, float v) const override {
        const int x = std::min(image_.width - 1, std::max(0, int(u * float(image_.width))));
        const int y = std::min(image_.height - 1, std::max(0, int(v * float(image_.height))));
        const uint8_t *p = image_.rgb.data() + (size_t(y) * size_t(image_.width) + size_t(x)) * 3;
        return {p[0] / 255.0f * 0.95f, p[1] / 255.0f * 0.95f, p[2] / 255.0f * 0.95f};
    }

private:
    SceneImage image_;
};
}  // namespace

std::shared_ptr<const Scene> imageScene(SceneImage image) { return std::make_shared<ImageScene>(std::move(image)); }

SceneSetup sceneFor(const dev::DeviceEntry &entry, std::ostream &errors) {
    SceneSetup setup;
    setup.lighting.even = entry.evenLight;
    const std::string &s = entry.scene;
    if (s == "white") setup.scene = std::make_shared<WhiteScene>();
    else if (s == "quadrants") setup.scene = std::make_shared<QuadrantScene>();
    else if (!entry.sceneIsFile()) setup.scene = std::make_shared<PageScene>();
    const std::string &lamp = entry.lamp.empty() && (s == "dark" || s == "bright" || s == "warm") ? s : entry.lamp;
    if (lamp == "dark") setup.lighting.level = 0.02f;   // a dim room, or the lens covered
    if (lamp == "bright") setup.lighting.level = 6.0f;  // a strong lamp close over the page
    // An incandescent lamp: red over twice as strong as blue, yet within what the camera's
    // gains (up to 62, about twice the neutral 32) can balance on white paper.
    if (lamp == "warm") setup.lighting.colour = {1.45f, 0.95f, 0.69f};
    if (entry.sceneIsFile()) {
        std::string why;
        auto image = SceneImage::load(s, &why);
        if (!image) {
            errors << "[" << entry.section << "] scene: cannot use \"" << s << "\": " << why << "; device skipped\n";
            return {};
        }
        setup.scene = std::make_shared<ImageScene>(std::move(*image));
    }
    if (entry.bookPages > 0 || !entry.bookFolder.empty()) {
        setup.book = PageBook::of(entry, errors);
        if (!setup.book) return {};
        setup.scene = setup.book->at(0).scene;
    }
    return setup;
}

}  // namespace zel::sim
