// JPEG files written by writeJpegFile from blue-green-red rows in either order, decoded
// again with libjpeg.
#include "platform/image/JpegFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/JpegErrorGuard.h"
#include "tests/support/ScratchDir.h"

namespace zel::image {
namespace {

std::vector<uint8_t> readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file decoded to red-green-blue rows; empty when it is no JPEG.
std::vector<uint8_t> decode(const std::vector<uint8_t> &file, int &width, int &height) {
    jpeg_decompress_struct info{};
    JpegErrorGuard guard;
    info.err = &guard.manager;
    std::vector<uint8_t> rgb;
    if (setjmp(guard.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    rgb.resize(size_t(width) * size_t(height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &rgb[size_t(info.output_scanline) * size_t(width) * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

// A picture of 40 x 24: the left half blue, the right half red, as blue-green-red rows seen
// top-down, and the same rows stored bottom row first; both with 8 bytes of padding a row.
struct TwoHalves {
    static constexpr int width = 40, height = 24;
    static constexpr ptrdiff_t stride = width * 3 + 8;
    std::vector<uint8_t> topDown = std::vector<uint8_t>(size_t(stride) * height, 0xEE);
    std::vector<uint8_t> bottomUp = std::vector<uint8_t>(size_t(stride) * height, 0xEE);
    TwoHalves() {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t *p = &topDown[size_t(y * stride + x * 3)];
                p[0] = x < width / 2 ? 230 : 20;  // blue
                p[1] = uint8_t(y * 4);            // green grows downwards
                p[2] = x < width / 2 ? 20 : 230;  // red
                std::copy(p, p + 3, &bottomUp[size_t((height - 1 - y) * stride + x * 3)]);
            }
    }
};

TEST(JpegFileWriterTest, EitherRowOrderGivesThePictureAsSeen) {
    test::ScratchDir dir;
    const TwoHalves picture;
    ASSERT_TRUE(writeJpegFile(dir / "top.jpg", {picture.topDown.data(), 40, 24, TwoHalves::stride, false}, 95));
    ASSERT_TRUE(writeJpegFile(dir / "bottom.jpg", {picture.bottomUp.data(), 40, 24, TwoHalves::stride, true}, 95));
    const std::vector<uint8_t> top = readAll(dir / "top.jpg");
    EXPECT_EQ(readAll(dir / "bottom.jpg"), top);
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = decode(top, width, height);
    ASSERT_FALSE(rgb.empty());
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 24);
    // Away from the halves' border: blue at the left, red at the right, green growing down.
    const auto at = [&](int x, int y, int c) { return int(rgb[size_t((y * width + x) * 3 + c)]); };
    EXPECT_NEAR(at(4, 12, 2), 230, 12);
    EXPECT_NEAR(at(4, 12, 0), 20, 12);
    EXPECT_NEAR(at(35, 12, 0), 230, 12);
    EXPECT_NEAR(at(35, 12, 2), 20, 12);
    EXPECT_NEAR(at(4, 2, 1), 8, 12);
    EXPECT_NEAR(at(4, 21, 1), 84, 12);
}

TEST(JpegFileWriterTest, AFailedWriteLeavesTheOldFile) {
    test::ScratchDir dir;
    const TwoHalves picture;
    const BgrRows rows{picture.topDown.data(), 40, 24, TwoHalves::stride, false};
    EXPECT_FALSE(writeJpegFile(dir / "missing-folder/x.jpg", rows, 90));
    std::ofstream(dir / "old.jpg") << "old";
    EXPECT_FALSE(writeJpegFile(dir / "old.jpg", {nullptr, 40, 24, TwoHalves::stride, false}, 90));
    EXPECT_EQ(readAll(dir / "old.jpg"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace zel::image
