#pragma once
// A book whose pages are turned under the camera: each page lies still for a while, then a
// hand turns it, the page folding over from the right while the hand moves across, and the
// next page lies still. The last page stays. The book's clock is the camera's frame clock
// (frame n shows the moment (n - 1) x the frame interval), so every reader sees the same
// sequence of pictures whatever its speed.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "platform/devices/DeviceTable.h"
#include "platform/sim/Scene.h"
#include "zel/export.h"

namespace zel::sim {

class ZEL_PLATFORM_API PageBook {
public:
    PageBook(std::vector<std::shared_ptr<const Scene>> pages, int pageMs, int turnMs);

    // The book of a table entry (generated pages or a folder of pictures); null with a
    // message when it has none or its pictures cannot be decoded.
    static std::shared_ptr<const PageBook> of(const dev::DeviceEntry &entry, std::ostream &errors);

    struct Moment {
        uint64_t key;  // the same key, the same picture
        int page;      // 0-based page lying under the camera (the one being turned during a turn)
        bool turning;
        std::shared_ptr<const Scene> scene;
    };
    // What lies under the camera ms milliseconds after the first frame.
    Moment at(int64_t ms) const;
    int pages() const { return int(pages_.size()); }
    const std::shared_ptr<const Scene> &page(int index) const { return pages_[size_t(index)]; }

private:
    std::vector<std::shared_ptr<const Scene>> pages_;
    int pageMs_, turnMs_;
};

// A page being turned: left of the fold the old page, right of it the new one, a hand and
// arm reaching in from the right at the fold. progress 0..1 moves the fold from right to left.
class TurnScene : public Scene {
public:
    TurnScene(std::shared_ptr<const Scene> from, std::shared_ptr<const Scene> to, float progress)
        : from_(std::move(from)), to_(std::move(to)), progress_(progress) {}
    Rgb reflectance(float u, float v) const override;
    // The page that shows unchanged at the point (the old or the new one); null under the
    // hand and in the leaf's shadow. Cameras copy those points from pictures of the pages.
    const Scene *plainPage(float u, float v) const;
    const Scene *oldPage() const { return from_.get(); }

private:
    std::shared_ptr<const Scene> from_, to_;
    float progress_;
};

}  // namespace zel::sim
