// The V4L2 driver against a scripted device: format choice and frame delivery without a
// kernel device.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <linux/videodev2.h>
#include <vector>

#include <jpeglib.h>

#include "platform/video/V4l2Driver.h"

namespace {

using zel::video::V4l2Device;
using zel::video::V4l2Driver;

// A camera offering some formats, each at some sizes; S_FMT takes the nearest size.
struct FakeCamera {
    FakeCamera(std::vector<uint32_t> f, std::vector<std::pair<int, int>> s)
        : formats(std::move(f)), sizes(std::move(s)) {}
    // These are in offer order. ENUM_FMT returns them by index, and S_FMT falls back to the first
    // when the asked format is missing.
    std::vector<uint32_t> formats;
    // These are width and height pairs, and S_FMT picks among them by width alone.
    std::vector<std::pair<int, int>> sizes;
    // Format, width and height as the last S_FMT left them.
    uint32_t current = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> frame;  // what a read returns

    // Routes the driver's I/O hooks to this camera. Open accepts any path and returns descriptor
    // 7, waitReadable always reports data, and each read hands back frame cut to the buffer size.
    // The ioctl and read hooks capture this, so the camera must outlive every copy of them.
    V4l2Device device() {
        V4l2Device d;
        d.open = [](const char *) { return 7; };
        d.close = [](int) { return 0; };
        d.ioctl = [this](int, unsigned long request, void *arg) { return ioctl(request, arg); };
        d.read = [this](int, void *buffer, size_t size) {
            const size_t n = std::min(size, frame.size());
            std::memcpy(buffer, frame.data(), n);
            return ssize_t(n);
        };
        d.waitReadable = [](int, int) { return true; };
        return d;
    }

    int ioctl(unsigned long request, void *arg) {
        if (request == VIDIOC_QUERYCAP) {
            auto *cap = static_cast<v4l2_capability *>(arg);
            std::snprintf(reinterpret_cast<char *>(cap->card), sizeof cap->card, "Fake Camera");
            cap->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE;
            return 0;
        }
        if (request == VIDIOC_ENUM_FMT) {
            auto *desc = static_cast<v4l2_fmtdesc *>(arg);
            // Past the last format, EINVAL ends the enumeration.
            if (desc->index >= formats.size()) return errno = EINVAL, -1;
            desc->pixelformat = formats[desc->index];
            return 0;
        }
        if (request == VIDIOC_S_FMT) {
            auto *f = static_cast<v4l2_format *>(arg);
            if (std::find(formats.begin(), formats.end(), f->fmt.pix.pixelformat) == formats.end())
                f->fmt.pix.pixelformat = formats.front();
            auto best = sizes.front();
            for (auto s : sizes)
                if (std::abs(s.first - int(f->fmt.pix.width)) < std::abs(best.first - int(f->fmt.pix.width))) best = s;
            current = f->fmt.pix.pixelformat;
            width = best.first, height = best.second;
            f->fmt.pix.width = uint32_t(width);
            f->fmt.pix.height = uint32_t(height);
            // Only YUYV reports a row stride, at two bytes a pixel, while sizeimage below is
            // width*height*2 for every format.
            f->fmt.pix.bytesperline = current == V4L2_PIX_FMT_YUYV ? uint32_t(width) * 2 : 0;
            f->fmt.pix.sizeimage = uint32_t(width * height * 2);
            return 0;
        }
        return errno = ENOTTY, -1;
    }
};

// Compresses a flat grey picture, with every channel at level, into memory using libjpeg's default
// settings, which include the standard Huffman tables. jpeg_mem_dest allocates out, which is
// copied into the vector and freed only after jpeg_destroy_compress.
std::vector<uint8_t> encodeGreyJpeg(int width, int height, uint8_t level) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // One row serves every scanline, because all rows are the same.
    std::vector<uint8_t> row(size_t(width) * 3, level);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> jpeg(out, out + size);
    jpeg_destroy_compress(&info);
    free(out);
    return jpeg;
}

// MJPEG is offered first, yet the driver must choose YUYV at 640 x 480 and pass its bytes through
// untouched. The i*7 pattern makes any reordering show.
TEST(V4l2Driver, TakesYuyvAtTheSizeAsked) {
    FakeCamera camera{{V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV}, {{640, 480}, {1280, 720}}};
    auto driver = V4l2Driver::open("/dev/video9", camera.device());
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->name(), "Fake Camera");
    ASSERT_TRUE(driver->setSize(640, 480));
    EXPECT_FALSE(driver->motionJpeg());
    camera.frame.assign(640 * 480 * 2, 0);
    for (size_t i = 0; i < camera.frame.size(); ++i) camera.frame[i] = uint8_t(i * 7);
    std::vector<uint8_t> out(640 * 480 * 2);
    ASSERT_TRUE(driver->grab(out.data(), 100));
    EXPECT_EQ(out, camera.frame);
}

// With MJPEG alone, the driver decodes into YUYV at two bytes a pixel. Grey 200 gives luma near
// 200 and chroma near 128, within 2 to allow for JPEG loss.
TEST(V4l2Driver, DecodesMotionJpegWhereThatIsAllTheCameraOffersAtTheSize) {
    FakeCamera camera{{V4L2_PIX_FMT_MJPEG}, {{320, 240}}};
    auto driver = V4l2Driver::open("/dev/video9", camera.device());
    ASSERT_TRUE(driver);
    ASSERT_TRUE(driver->setSize(320, 240));
    EXPECT_TRUE(driver->motionJpeg());
    camera.frame = encodeGreyJpeg(320, 240, 200);
    std::vector<uint8_t> out(320 * 240 * 2);
    ASSERT_TRUE(driver->grab(out.data(), 100));
    for (size_t i = 0; i < out.size(); i += 2) {
        ASSERT_NEAR(out[i], 200, 2) << i;      // luma
        ASSERT_NEAR(out[i + 1], 128, 2) << i;  // no colour
    }
    // Cameras leave the Huffman tables out of their frames; the standard ones serve.
    std::vector<uint8_t> stripped;
    const std::vector<uint8_t> &whole = camera.frame;
    // Copies the header byte by byte but drops each DHT segment (FF C4). It skips the marker and
    // its big-endian length, which counts its own two bytes. From the SOS marker (FF DA) on, the
    // rest is copied whole.
    for (size_t i = 0; i < whole.size();) {
        if (whole[i] == 0xFF && i + 3 < whole.size() && whole[i + 1] == 0xC4) {
            i += 2 + (size_t(whole[i + 2]) << 8 | whole[i + 3]);
            continue;
        }
        if (whole[i] == 0xFF && i + 1 < whole.size() && whole[i + 1] == 0xDA) {
            stripped.insert(stripped.end(), whole.begin() + long(i), whole.end());
            break;
        }
        stripped.push_back(whole[i++]);
    }
    ASSERT_LT(stripped.size(), whole.size());
    camera.frame = stripped;
    std::vector<uint8_t> again(out.size());
    ASSERT_TRUE(driver->grab(again.data(), 100));
    // The same pixels as before mean the driver supplied the standard tables itself.
    EXPECT_EQ(again, out);
    camera.frame.resize(100);  // a broken frame is no frame
    EXPECT_FALSE(driver->grab(out.data(), 100));
}

// 2048 x 1536 is nearest to 1280 x 720 by width, and the driver reports the size the device
// settled on.
TEST(V4l2Driver, TakesTheNearestSizeWhenTheAskedOneIsMissing) {
    FakeCamera camera{{V4L2_PIX_FMT_YUYV}, {{640, 480}, {1280, 720}}};
    auto driver = V4l2Driver::open("/dev/video9", camera.device());
    ASSERT_TRUE(driver && driver->setSize(2048, 1536));
    EXPECT_EQ(driver->width(), 1280);
    EXPECT_EQ(driver->height(), 720);
}

}  // namespace
