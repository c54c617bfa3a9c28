/*
 * Wraps a V4L2 capture node as a video driver, with every device call going through the V4l2Device
 * functions. open keeps the descriptor for the driver's life, and the destructor closes it;
 * describe runs the same capability check but closes the node at once. setSize negotiates pixel
 * format and size through offers and trySet, and records width, height, stride, the Motion-JPEG
 * flag and a read buffer. grab then reads one frame into that buffer and either decodes it or
 * copies its rows without padding. Until a setSize succeeds, the buffer is empty and grab fails.
 */
#include "platform/video/V4l2Driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/videodev2.h>

#include "platform/video/MjpegDecoder.h"

namespace zel::video {

namespace {

// A call interrupted by a signal is retried instead of being reported as a failure.
int xioctl(const V4l2Device &device, int fd, unsigned long request, void *arg) {
    int r;
    do r = device.ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

bool capturesVideo(const v4l2_capability &cap) {
    // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone; capabilities covers
    // the whole device, so a camera's non-capture node would otherwise pass.
    const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

std::string versionText(uint32_t v) {
    // The kernel packs the version as major, minor and patch bytes: 0x050F02 gives "5.15.2".
    return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

}  // namespace

bool V4l2Driver::describe(const std::string &path, std::string &card, std::string &version, const V4l2Device &device) {
    const int fd = device.open(path.c_str());
    if (fd < 0) return false;
    v4l2_capability cap{};
    const bool ok = xioctl(device, fd, VIDIOC_QUERYCAP, &cap) == 0 && capturesVideo(cap);
    if (ok) {
        // card is a fixed array that need not end in a zero, so strnlen bounds the copy.
        card.assign(reinterpret_cast<const char *>(cap.card),
                    strnlen(reinterpret_cast<const char *>(cap.card), sizeof cap.card));
        version = versionText(cap.version);
    }
    device.close(fd);
    return ok;
}

std::unique_ptr<V4l2Driver> V4l2Driver::open(const std::string &path, V4l2Device device) {
    const int fd = device.open(path.c_str());
    if (fd < 0) return nullptr;
    v4l2_capability cap{};
    if (xioctl(device, fd, VIDIOC_QUERYCAP, &cap) != 0 || !capturesVideo(cap)) {
        device.close(fd);
        return nullptr;
    }
    std::string card(reinterpret_cast<const char *>(cap.card),
                     strnlen(reinterpret_cast<const char *>(cap.card), sizeof cap.card));
    return std::unique_ptr<V4l2Driver>(new V4l2Driver(std::move(device), fd, card, versionText(cap.version)));
}

V4l2Driver::V4l2Driver(V4l2Device device, int fd, std::string card, std::string version)
    : device_(std::move(device)), fd_(fd), card_(std::move(card)), version_(std::move(version)) {}

V4l2Driver::~V4l2Driver() { device_.close(fd_); }

bool V4l2Driver::offers(uint32_t pixelFormat) {
    // Walks the format indices until VIDIOC_ENUM_FMT fails; any failure, including running past
    // the last format, gives false.
    for (uint32_t i = 0;; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(device_, fd_, VIDIOC_ENUM_FMT, &desc) != 0) return false;
        if (desc.pixelformat == pixelFormat) return true;
    }
}

bool V4l2Driver::trySet(uint32_t pixelFormat, int width, int height, int &gotWidth, int &gotHeight, uint32_t &stride,
                        uint32_t &bytes) {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = uint32_t(width);
    format.fmt.pix.height = uint32_t(height);
    format.fmt.pix.pixelformat = pixelFormat;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // A driver may answer with a different pixel format; that is rejected, because the frames
    // would then be read in the wrong layout.
    if (xioctl(device_, fd_, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != pixelFormat) return false;
    gotWidth = int(format.fmt.pix.width);
    gotHeight = int(format.fmt.pix.height);
    // A bytesperline of zero is taken as packed rows of 2 bytes a pixel.
    stride = format.fmt.pix.bytesperline ? format.fmt.pix.bytesperline : uint32_t(gotWidth) * 2;
    bytes = format.fmt.pix.sizeimage;
    return gotWidth >= 2 && gotHeight >= 1 && !(gotWidth & 1);
}

bool V4l2Driver::setSize(int width, int height) {
    const bool yuyv = offers(V4L2_PIX_FMT_YUYV), mjpeg = offers(V4L2_PIX_FMT_MJPEG);
    int w = 0, h = 0;
    uint32_t stride = 0, bytes = 0;
    auto take = [&](bool isMjpeg) {
        width_ = w, height_ = h, mjpeg_ = isMjpeg;
        // A Motion-JPEG stride is the unpadded YUY2 row; a YUYV stride is at least w * 2 even if
        // the driver reports less.
        stride_ = isMjpeg ? uint32_t(w) * 2 : std::max(stride, uint32_t(w) * 2);
        // The buffer must hold a whole read: YUYV 640 x 480 with stride 1280 needs 614400 bytes,
        // and for Motion-JPEG sizeimage bounds the compressed frame.
        buffer_.assign(std::max<size_t>(bytes, size_t(stride_) * size_t(h)), 0);
        return true;
    };
    // Exactly the size asked: YUYV first, Motion-JPEG when that is all there is at that size.
    if (yuyv && trySet(V4L2_PIX_FMT_YUYV, width, height, w, h, stride, bytes) && w == width && h == height)
        return take(false);
    if (mjpeg && trySet(V4L2_PIX_FMT_MJPEG, width, height, w, h, stride, bytes) && w == width && h == height)
        return take(true);
    // Otherwise the nearest size the camera gives.
    if (yuyv && trySet(V4L2_PIX_FMT_YUYV, width, height, w, h, stride, bytes)) return take(false);
    if (mjpeg && trySet(V4L2_PIX_FMT_MJPEG, width, height, w, h, stride, bytes)) return take(true);
    return false;
}

bool V4l2Driver::grab(uint8_t *yuy2, int timeoutMs) {
    if (buffer_.empty() || !device_.waitReadable(fd_, timeoutMs)) return false;
    const ssize_t got = device_.read(fd_, buffer_.data(), buffer_.size());
    if (got <= 0) return false;
    // got is the length of this compressed frame.
    if (mjpeg_) return decodeMjpegToYuy2(buffer_.data(), size_t(got), width_, height_, yuy2);
    const size_t rowBytes = size_t(width_) * 2;
    // The last row needs only its pixels, not a full stride: 640 x 480 with stride 1344 needs 1344
    // * 479 + 1280 bytes.
    if (size_t(got) < size_t(stride_) * size_t(height_ - 1) + rowBytes) return false;
    // Copies row by row, so the driver's row padding is left out of the output.
    for (int y = 0; y < height_; ++y)
        std::memcpy(yuy2 + size_t(y) * rowBytes, buffer_.data() + size_t(y) * stride_, rowBytes);
    return true;
}

}  // namespace zel::video
