#pragma once
// The simulated UVC camera. The device layer lists it under the USB device class (product
// identification finds it there) but cannot open it: its frames reach the capture library
// through the video-capture layer (platform/video), its privacy switch and snapshot button
// through the extension-unit library. Frames are YUY2, top row first, of the scene of its
// table entry at any even size up to 2048 x 1536.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <tuple>
#include <mutex>
#include <vector>

#include "platform/sim/NoiseTable.h"
#include "platform/sim/Scene.h"
#include "platform/sim/SimDevice.h"
#include "zel/export.h"

namespace zel::sim {

class ZEL_PLATFORM_API SimUvcCamera : public SimDevice {
public:
    static constexpr int maxWidth = 2048;
    static constexpr int maxHeight = 1536;

    SimUvcCamera(dev::DeviceEntry entry, SceneSetup setup);

    std::unique_ptr<dev::DeviceFile> open() override { return nullptr; }
    void setButton(bool down) override { buttonHeld_ = down; }
    void setFault(dev::DeviceEntry::FaultKind kind, int value) override;

    // Down while held, or while the last delivered frame is a press-at frame N, N+1 or N+2.
    bool buttonDown() const;
    bool buttonHeld() const { return buttonHeld_; }  // held down through setButton
    // The privacy mode: while on, frames are black.
    bool privacyOn() const { return privacy_ != dev::DeviceEntry::Privacy::Off; }
    // Switches the privacy mode off; false when it is locked on.
    bool disablePrivacy();
    // Switches it on (a locked switch stays locked).
    void enablePrivacy();

    // Waits for the next frame of width x height (each rounded down to even, limited to
    // 2..2048 and 2..1536) and writes its 2 * width * height bytes. False when no frame
    // came within timeoutMs (a stalled camera). Frames are numbered from 1 in delivery order.
    bool frame(int width, int height, uint8_t *yuy2, int timeoutMs);
    // Time between frames: 15 a second at full size, 30 for 1280 x 1024 and less, or the
    // slow fault's period.
    std::chrono::microseconds frameInterval(int width, int height) const;
    uint32_t delivered() const { return delivered_; }

    // The scene as YUY2 without noise (made once per size and kept).
    const std::vector<uint8_t> &sceneFrame(int width, int height);

private:
    bool stalledLocked() const;
    // The YUY2 picture of a scene without noise; with `pages`, points a turn shows
    // unchanged are copied from those pictures of the old and the new page.
    void render(const Scene &scene, int width, int height, std::vector<uint8_t> &frame,
                const std::vector<uint8_t> *from = nullptr, const std::vector<uint8_t> *to = nullptr) const;

    const SceneSetup setup_;
    const NoiseTable noise_;
    std::atomic<bool> buttonHeld_{false};
    std::atomic<dev::DeviceEntry::Privacy> privacy_;

    mutable std::mutex mutex_;
    dev::DeviceEntry::FaultKind fault_;
    int faultValue_;
    uint32_t stallBase_ = 0;
    std::atomic<uint32_t> delivered_{0};
    std::chrono::steady_clock::time_point due_{};
    std::map<std::pair<int, int>, std::vector<uint8_t>> scenes_;  // of shown_
    std::shared_ptr<const Scene> shown_;                          // the scene, or the book's moment of the last frame
    uint64_t shownKey_ = 0;
    int shownPage_ = -1;  // during a turn: the page being turned, else -1
    // Pictures of book pages (page, width, height) for the turns; only the latest few kept.
    std::map<std::tuple<int, int, int>, std::vector<uint8_t>> pageFrames_;
};

}  // namespace zel::sim
