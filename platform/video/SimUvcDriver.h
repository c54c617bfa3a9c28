#pragma once
// The driver of a simulated UVC camera: any even size up to 2048 x 1536.
#include <memory>

#include "platform/sim/SimUvcCamera.h"
#include "platform/video/VideoDriver.h"

namespace zel::video {

class SimUvcDriver : public VideoDriver {
public:
    explicit SimUvcDriver(std::shared_ptr<sim::SimUvcCamera> camera);
    std::string name() const override;
    std::string version() const override { return "1.0"; }
    bool setSize(int width, int height) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool grab(uint8_t *yuy2, int timeoutMs) override;

private:
    std::shared_ptr<sim::SimUvcCamera> camera_;
    int width_ = sim::SimUvcCamera::maxWidth;
    int height_ = sim::SimUvcCamera::maxHeight;
};

}  // namespace zel::video
