#pragma once
// A V4L2 capture device as a video driver. Frames are YUYV when the camera offers that at
// the size asked, else Motion-JPEG decoded here when the camera offers that at the size
// asked, else YUYV (or Motion-JPEG) at the nearest size the camera gives.
#include <memory>
#include <string>
#include <vector>

#include "platform/video/V4l2Device.h"
#include "platform/video/VideoDriver.h"
#include "zel/export.h"

namespace zel::video {

class ZEL_PLATFORM_API V4l2Driver : public VideoDriver {
public:
    // Null when the node cannot be opened or does not capture video.
    static std::unique_ptr<V4l2Driver> open(const std::string &path, V4l2Device device = V4l2Device::system());
    ~V4l2Driver() override;

    std::string name() const override { return card_; }
    std::string version() const override { return version_; }
    bool setSize(int width, int height) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool grab(uint8_t *yuy2, int timeoutMs) override;
    bool motionJpeg() const { return mjpeg_; }

    // The card name and driver version of a node, without keeping it open; false when
    // it is not a video capture device.
    static bool describe(const std::string &path, std::string &card, std::string &version,
                         const V4l2Device &device = V4l2Device::system());

private:
    V4l2Driver(V4l2Device device, int fd, std::string card, std::string version);
    bool offers(uint32_t pixelFormat);
    // Sets the format; true with the size the driver took.
    bool trySet(uint32_t pixelFormat, int width, int height, int &gotWidth, int &gotHeight, uint32_t &stride,
                uint32_t &bytes);

    V4l2Device device_;
    int fd_;
    std::string card_, version_;
    int width_ = 0, height_ = 0;
    uint32_t stride_ = 0;
    bool mjpeg_ = false;
    std::vector<uint8_t> buffer_;
};

}  // namespace zel::video
