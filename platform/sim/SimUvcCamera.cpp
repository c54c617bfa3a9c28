/*
 * Implements the simulated UVC camera, which hands out YUY2 frames from frame(). frame waits until
 * a frame is due and not stalled, then counts it. It blanks the frame when privacy is on;
 * otherwise it copies a cached scene picture of the requested size and adds luma noise. Scene
 * pictures are cached per size in scenes_ and cleared when the book reaches a new moment. During a
 * page turn the plain parts of each page are copied from per-page pictures kept in pageFrames_.
 * Privacy changes only by compare-exchange between On and Off.
 */
#include "platform/sim/SimUvcCamera.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/sim/PageBook.h"

namespace zel::sim {

namespace {

uint32_t seedOf(const std::string &text) {
    uint32_t h = 2166136261u;  // FNV-1a: the same identity gives the same noise on every run
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h ^ 0x9e3779b9u;
}

// Rounds to nearest and clamps: 254.6 gives 255 and -3 gives 0.
uint8_t clampByte(float value) { return uint8_t(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

}  // namespace

SimUvcCamera::SimUvcCamera(dev::DeviceEntry entry, SceneSetup setup)
    : SimDevice(std::move(entry)),
      setup_(std::move(setup)),
      noise_(entry_.noise, seedOf(entry_.instance), maxWidth * 2),
      privacy_(entry_.privacy),
      fault_(entry_.fault),
      faultValue_(entry_.faultValue),
      shown_(setup_.scene) {}

void SimUvcCamera::setFault(dev::DeviceEntry::FaultKind kind, int value) {
    std::lock_guard lock(mutex_);
    fault_ = kind;
    faultValue_ = value;
    // Counting restarts from the current frame count whether or not a reader is active.
    stallBase_ = delivered_;
}

bool SimUvcCamera::buttonDown() const {
    if (buttonHeld_) return true;
    const uint32_t last = delivered_;
    return std::any_of(entry_.buttonPresses.begin(), entry_.buttonPresses.end(),
                       [&](int n) { return n > 0 && last >= uint32_t(n) && last <= uint32_t(n) + 2; });
}

bool SimUvcCamera::disablePrivacy() {
    auto expected = dev::DeviceEntry::Privacy::On;
    // Only On turns to Off. The result tells whether privacy is Off afterwards, so it is false for
    // any state other than On or Off.
    privacy_.compare_exchange_strong(expected, dev::DeviceEntry::Privacy::Off);
    return privacy_ == dev::DeviceEntry::Privacy::Off;
}

void SimUvcCamera::enablePrivacy() {
    auto expected = dev::DeviceEntry::Privacy::Off;
    // Only Off turns to On; any other state is left as it is.
    privacy_.compare_exchange_strong(expected, dev::DeviceEntry::Privacy::On);
}

std::chrono::microseconds SimUvcCamera::frameInterval(int width, int height) const {
    std::lock_guard lock(mutex_);
    if (fault_ == dev::DeviceEntry::FaultKind::Slow) return std::chrono::milliseconds(faultValue_);
    // Above 1280 x 1024 sites the rate is 15 frames a second, otherwise 30; 1600 x 1200 gets 66667
    // us.
    return std::chrono::microseconds(width * height > 1280 * 1024 ? 66667 : 33333);
}

bool SimUvcCamera::stalledLocked() const {
    using F = dev::DeviceEntry::FaultKind;
    return fault_ == F::Stall || (fault_ == F::StallAfter && delivered_ - stallBase_ >= uint32_t(faultValue_));
}

const std::vector<uint8_t> &SimUvcCamera::sceneFrame(int width, int height) {
    std::lock_guard lock(mutex_);
    // A miss inserts an empty entry, and empty means the picture still has to be rendered.
    auto &frame = scenes_[{width, height}];
    if (!frame.empty()) return frame;
    // With no page turn in progress, the moment's scene is rendered directly.
    if (shownPage_ < 0) {
        render(*shown_, width, height, frame);
        return frame;
    }
    // A turn: the old and the new page come from their pictures, made once per page.
    const auto pageFrame = [&](int page) -> const std::vector<uint8_t> & {
        auto &p = pageFrames_[{page, width, height}];
        if (p.empty()) render(*setup_.book->page(page), width, height, p);
        return p;
    };
    const std::vector<uint8_t> &from = pageFrame(shownPage_), &to = pageFrame(shownPage_ + 1);
    render(*shown_, width, height, frame, &from, &to);
    // Pictures of pages before the turning one are dropped from the page cache.
    std::erase_if(pageFrames_, [&](const auto &p) { return std::get<0>(p.first) < shownPage_; });
    return frame;
}

void SimUvcCamera::render(const Scene &scene, int width, int height, std::vector<uint8_t> &frame,
                          const std::vector<uint8_t> *from, const std::vector<uint8_t> *to) const {
    // The camera's own exposure brings white paper under the normal lamp to about 230;
    // a dim or a strong lamp still shows as dark or washed out.
    const float gain = 255.0f * setup_.lighting.level;
    // Copying from page pictures is tried only when both pictures are given and the scene is a
    // TurnScene.
    const auto *turn = from ? dynamic_cast<const TurnScene *>(&scene) : nullptr;
    frame.resize(size_t(width) * size_t(height) * 2);
    for (int y = 0; y < height; ++y) {
        const float sv = (float(y) + 0.5f) / float(height);
        uint8_t *row = frame.data() + size_t(y) * size_t(width) * 2;
        // Each step covers two pixels and writes a 4-byte group Y0 U Y1 V, with U and V averaged
        // over the pair.
        for (int x = 0; x < width; x += 2) {
            if (turn) {
                const ViewPoint p = viewPoint(Mounting::TurnedAnticlockwise, (float(x) + 0.5f) / float(width), sv);
                const Scene *page = turn->plainPage(p.u, p.v);
                if (page) {
                    const size_t at = size_t(y) * size_t(width) * 2 + size_t(x) * 2;
                    // Whether the pair comes from a plain page is decided by its first pixel
                    // alone. The pair's four bytes are copied from the same offset of that page's
                    // picture, which has the same width and height.
                    std::copy_n((page == turn->oldPage() ? *from : *to).data() + at, 4, row + 2 * x);
                    continue;
                }
            }
            float yy[2], u = 0, w = 0;
            for (int k = 0; k < 2; ++k) {
                const ViewPoint p = viewPoint(Mounting::TurnedAnticlockwise, (float(x + k) + 0.5f) / float(width), sv);
                const Rgb r = scene.reflectance(p.u, p.v);
                const float light = gain * setup_.lighting.falloff(p.u, p.v);
                const float red = std::min(255.0f, r[0] * setup_.lighting.colour[0] * light);
                const float green = std::min(255.0f, r[1] * setup_.lighting.colour[1] * light);
                const float blue = std::min(255.0f, r[2] * setup_.lighting.colour[2] * light);
                // These are BT.601 luma weights. The colour differences are scaled and halved, so
                // the two pixels' shares add up to their average.
                yy[k] = 0.299f * red + 0.587f * green + 0.114f * blue;
                u += (blue - yy[k]) / 1.772f / 2.0f;
                w += (red - yy[k]) / 1.402f / 2.0f;
            }
            row[2 * x] = clampByte(yy[0]);
            // Adding 128 centres the colour differences in a byte.
            row[2 * x + 1] = clampByte(u + 128.0f);
            row[2 * x + 2] = clampByte(yy[1]);
            row[2 * x + 3] = clampByte(w + 128.0f);
        }
    }
}

bool SimUvcCamera::frame(int width, int height, uint8_t *yuy2, int timeoutMs) {
    // Odd sizes drop to even and are held within 2 and the maximum: 641 x 3 becomes 640 x 2.
    width = std::clamp(width & ~1, 2, maxWidth);
    height = std::clamp(height & ~1, 2, maxHeight);
    const auto interval = frameInterval(width, height);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::chrono::steady_clock::time_point due;
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        // One frame is buffered: a reader that fell behind gets one at once.
        due_ = std::max(due_, now - interval);
        due_ += interval;
        due = due_;
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (!stalledLocked() && std::chrono::steady_clock::now() >= due) break;
        }
        // A timeout, including a stall that lasts past it, returns false; the due time reserved
        // above stays advanced.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Frame numbers start at 1 and pick both the book moment and the noise rows.
    const uint32_t number = ++delivered_;
    const size_t rowBytes = size_t(width) * 2;
    if (privacyOn()) {
        // Privacy writes every luma byte as 0 and every chroma byte as 128, which is black.
        for (size_t i = 0; i < rowBytes * size_t(height); i += 2) yuy2[i] = 0, yuy2[i + 1] = 128;
        return true;
    }
    if (setup_.book) {
        // A book shows the moment of this frame on the camera's frame clock.
        const auto moment = setup_.book->at(int64_t(number - 1) * interval.count() / 1000);
        std::lock_guard lock(mutex_);
        if (moment.key != shownKey_) {
            // A new moment clears the cached pictures of every size; the page pictures stay.
            scenes_.clear();
            shown_ = moment.scene;
            shownKey_ = moment.key;
            // shownPage_ is -1 when no page turn is in progress.
            shownPage_ = moment.turning ? moment.page : -1;
        }
    }
    const std::vector<uint8_t> &scene = sceneFrame(width, height);
    // When the noise is silent, the cached picture is copied unchanged.
    if (noise_.silent()) {
        std::copy(scene.begin(), scene.end(), yuy2);
        return true;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t *from = scene.data() + size_t(y) * rowBytes;
        uint8_t *to = yuy2 + size_t(y) * rowBytes;
        const int16_t *noise = noise_.row(number, uint32_t(y));
        for (size_t i = 0; i < rowBytes; i += 2) {
            // Noise is added only to luma bytes, one value per pixel, and clamped to a byte;
            // chroma is copied unchanged.
            to[i] = uint8_t(std::clamp(int(from[i]) + noise[i / 2], 0, 255));
            to[i + 1] = from[i + 1];
        }
    }
    return true;
}

}  // namespace zel::sim
