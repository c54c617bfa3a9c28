// Still files of the camera library read back from outside: BMP headers and sizes, JPEG
// dimensions through libjpeg's decoder, crop sizes, capture-button file names, outlines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "camlib/output/BmpWriter.h"
#include "camlib/output/JpegWriter.h"
#include "camlib/output/StillCrop.h"
#include "camlib/output/StillNames.h"
#include "camlib/preview/PreviewDrawer.h"
#include "platform/text/CodePage.h"
#include "tests/camlib/JpegDecode.h"
#include "tests/support/ScratchDir.h"

namespace zel::camlib::test {
namespace {

// A file in the test program's scratch folder, removed with the folder at exit.
std::string scratch(const char *name) {
    // The folder is a function-local static, so it is made on the first call, shared by every test
    // in the program, and removed when its destructor runs at exit.
    static const zel::test::ScratchDir dir;
    return dir / name;
}

std::vector<uint8_t> readAll(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Reads a little-endian 32-bit field: bytes 36 00 00 00 give 54. The top byte is widened to
// uint32_t before its shift, because a byte of 0x80 or more shifted 24 places as a plain int would
// overflow.
uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// `offset` is the expected start of the pixel data, and `fileSize` is the expected length of the
// whole file in bytes.
struct BmpCase {
    int width, height, bits;
    uint32_t offset, fileSize;
};
class BmpSizeTest : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpSizeTest, HeaderAndLengthMatchTheGeometry) {
    const BmpCase c = GetParam();
    // The buffer holds unpadded rows of width × bytes-per-pixel, filled with 0x5A. Any row padding
    // in the file comes from the writer.
    std::vector<uint8_t> picture(size_t(c.width) * c.height * (c.bits / 8), 0x5A);
    const std::string path = scratch("still.bmp");
    ASSERT_TRUE(writeBmp(picture.data(), path.c_str(), c.width, c.height, c.bits));
    const std::vector<uint8_t> b = readAll(path);
    // This is an ASSERT, so a short file ends the test before the header reads below index past
    // its end.
    ASSERT_EQ(b.size(), c.fileSize);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    // The fields are read at fixed offsets: 2 is the file size, 10 the pixel-data offset, 18 and
    // 22 the width and height, and 46 the count of palette colours used, which is 256 for 8-bit
    // and 0 for 24-bit.
    EXPECT_EQ(le32(b, 2), c.fileSize);
    EXPECT_EQ(le32(b, 10), c.offset);
    EXPECT_EQ(le32(b, 18), uint32_t(c.width));
    EXPECT_EQ(le32(b, 22), uint32_t(c.height));
    EXPECT_EQ(le32(b, 46), c.bits == 8 ? 256u : 0u);
    if (c.bits == 8) {
        // The palette starts at byte 54 with 4 bytes per entry. Entry 200 must read as grey 0xC8
        // in all three channels. This is also why the 8-bit data starts at 1078 = 54 + 256 × 4.
        EXPECT_EQ(le32(b, 54 + 4 * 200), 0x00C8C8C8u);
    }
    std::filesystem::remove(path);
}

// Row sizes are padded to 4 bytes. A 1600-wide 24-bit row is 4800 bytes, already aligned. A 3-wide
// 24-bit row is 9 bytes padded to 12, so 2 rows make 24. A 5-wide 8-bit row is 5 bytes padded to
// 8, so 3 rows make 24.
INSTANTIATE_TEST_SUITE_P(Geometries, BmpSizeTest,
                         ::testing::Values(BmpCase{1600, 1200, 24, 54, 54 + 1200 * 4800},
                                           BmpCase{1280, 1024, 8, 1078, 1078 + 1280 * 1024},
                                           BmpCase{3, 2, 24, 54, 54 + 2 * 12},  // rows padded to 4 bytes
                                           BmpCase{5, 3, 8, 1078, 1078 + 3 * 8}));

TEST(BmpWriterTest, UnopenableFileWritesNothing) {
    uint8_t pixel[3] = {};
    // The parent folder does not exist, so opening the file fails and writeBmp must report false.
    EXPECT_FALSE(writeBmp(pixel, "/nonexistent-folder/x.bmp", 1, 1, 24));
}

TEST(JpegWriterTest, FastAndReferenceWriteTheSamePictureUpright) {
    // Random bottom-up blue-green-red picture; its first row in memory is the bottom row.
    const int w = 64, h = 48;
    // A fixed seed gives the same picture on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::vector<uint8_t> picture(size_t(w) * h * 3);
    for (auto &v : picture) v = uint8_t(random());
    const std::string a = scratch("fast.jpg"), b = scratch("ref.jpg");
    ASSERT_TRUE(writeJpegFast(a.c_str(), picture.data(), w, h, 24, 90));
    ASSERT_TRUE(writeJpegScalar(b.c_str(), picture.data(), w, h, 24, 90));
    // Both encoders must produce byte-identical files, not just similar pictures.
    EXPECT_EQ(readAll(a), readAll(b));
    // A picture whose bottom rows are blue decodes with blue at the bottom.
    std::vector<uint8_t> blueBottom(size_t(w) * h * 3, 0);
    // The first half of the buffer holds the bottom half of the rows. Byte 0 of each
    // blue-green-red pixel is blue, so only blue is set there.
    for (int i = 0; i < w * h / 2; ++i) blueBottom[size_t(i) * 3] = 255;
    ASSERT_TRUE(writeJpeg(a.c_str(), blueBottom.data(), w, h, 24, 90));
    const Decoded d = decode(a);
    ASSERT_EQ(d.width, w);
    ASSERT_EQ(d.height, h);
    // The decoder returns rows top-down in red-green-blue order, so this is the last row. Blue
    // (index 2) must be high and red (index 0) low, and the top-left pixel's blue must be low. The
    // loose bounds allow for JPEG loss.
    const uint8_t *bottom = &d.rgb[(size_t(h - 1) * w) * 3];
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 50);
    EXPECT_LT(d.rgb[2], 50);
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

TEST(JpegWriterTest, EightAndThirtyTwoBitPicturesAndQualityRule) {
    // The buffer is sized for 4 bytes per pixel, so the same buffer is large enough for both the
    // 8-bit and the 32-bit writes.
    std::vector<uint8_t> picture(16 * 8 * 4, 128);
    const std::string a = scratch("depth.jpg");
    for (int bits : {8, 32}) {
        ASSERT_TRUE(writeJpeg(a.c_str(), picture.data(), 16, 8, bits, 75));
        EXPECT_EQ(decode(a).width, 16);
    }
    // A 16-bit picture is refused.
    EXPECT_FALSE(writeJpeg(a.c_str(), picture.data(), 16, 8, 16, 75));
    // Qualities outside the accepted range, such as 150 and -1, become 50, while 100 is kept as
    // given.
    EXPECT_EQ(exportQuality(150), 50);
    EXPECT_EQ(exportQuality(-1), 50);
    EXPECT_EQ(exportQuality(100), 100);
    std::filesystem::remove(a);
}

// `r` is the crop rectangle, `W` and `H` the picture size, and `w` and `h` the expected output
// size. A `w` of zero or less means an error is expected and no file is written.
struct CropCase {
    Rect r;
    int W, H, w, h;
};
class CropSizeTest : public ::testing::TestWithParam<CropCase> {};
TEST_P(CropSizeTest, WritesTheIntersection) {
    const CropCase c = GetParam();
    std::vector<uint8_t> picture(size_t(c.W) * c.H * 3, 99);
    const std::string path = scratch("crop.jpg");
    // Any file left by an earlier case is removed, so the existence check below only sees this
    // case's output.
    std::filesystem::remove(path);
    const int code = writeCrop(picture.data(), c.W, c.H, c.r, path.c_str(), 80);
    if (c.w <= 0) {
        EXPECT_EQ(code, XQ_ERR_CROP);
        EXPECT_FALSE(std::filesystem::exists(path));
        return;
    }
    ASSERT_EQ(code, XQ_OK);
    const Decoded d = decode(path);
    EXPECT_EQ(d.width, c.w);
    EXPECT_EQ(d.height, c.h);
    std::filesystem::remove(path);
}
// The rectangle is clipped to the picture. Columns 100..1100 fit both widths and give 1000.
// Columns 1000..1500 clip at 1280 to give 280. Columns 1300..1500 leave 1280 − 1300 = −20, so an
// error is expected.
INSTANTIATE_TEST_SUITE_P(Rectangles, CropSizeTest,
                         ::testing::Values(CropCase{{100, 50, 1100, 850}, 2048, 1536, 1000, 800},
                                           CropCase{{100, 50, 1100, 850}, 1280, 1024, 1000, 800},
                                           CropCase{{1000, 50, 1500, 850}, 1280, 1024, 280, 800},
                                           CropCase{{1300, 50, 1500, 850}, 1280, 1024, -20, 800}));

TEST(StillNamesTest, NumberedNamesShareOneCounterAndPageNamesUseTheCodePage) {
    // Resetting makes the counter start at 1. The second name gets 00002 even though it is a BMP,
    // which shows that JPEG and BMP names draw from one five-digit counter.
    resetCaptureNumber();
    EXPECT_EQ(nextNumberedName("C:\\scan\\", true), "C:\\scan\\00001.jpg");
    EXPECT_EQ(nextNumberedName("C:\\scan\\", false), "C:\\scan\\00002.bmp");
    // The page name's text is converted from UTF-8 to the ANSI code page before the extension is
    // added.
    EXPECT_EQ(pageName("D:\\a\\", 7, true), "D:\\a\\" + text::utf8ToAcp("\u7B2C 7 \u9875") + ".jpg");
    // Only the length is checked, 18 characters including the extension, because the content
    // depends on the clock.
    EXPECT_EQ(timeStampName(true).size(), 18u);
}

struct OutlineCase {
    Rect r;
    int px, py;
    Outline expected;
};
class OutlineTest : public ::testing::TestWithParam<OutlineCase> {};
TEST_P(OutlineTest, ScalesAndClipsToThePreview) {
    const OutlineCase c = GetParam();
    // The picture is 2048 × 1536 and the preview 1024 × 768, so coordinates are halved before the
    // preview offset (px, py) is added.
    const Outline o = outlineOf(c.r, 2048, 1536, c.px, c.py, 1024, 768);
    EXPECT_EQ(o.x1, c.expected.x1);
    EXPECT_EQ(o.y1, c.expected.y1);
    EXPECT_EQ(o.x2, c.expected.x2);
    EXPECT_EQ(o.y2, c.expected.y2);
}
// With offset (0, 0), {100,100,500,300} halves to {50,50,250,150}. With offset (−200, −100) that
// becomes {−150,−50,50,50}, so negative corners are kept. 4000 halves to 2000 and clips to the
// last pixel, 1023 by 767.
INSTANTIATE_TEST_SUITE_P(Rectangles, OutlineTest,
                         ::testing::Values(OutlineCase{{100, 100, 500, 300}, 0, 0, {50, 50, 250, 150}},
                                           OutlineCase{{100, 100, 500, 300}, -200, -100, {-150, -50, 50, 50}},
                                           OutlineCase{{0, 0, 4000, 4000}, 0, 0, {0, 0, 1023, 767}}));

}  // namespace
}  // namespace zel::camlib::test
