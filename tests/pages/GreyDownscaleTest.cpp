/*
 * Checks GreyDownscale::run, which shrinks a picture of one or three channels into a grey image
 * with one pixel per 8 x 8 block, averaging every byte in the block. The picture is passed as a
 * first-row pointer and a signed stride, so bottom-up storage is read through a negative stride.
 * The last test compares each SIMD level the processor has against the scalar result, on random
 * bytes with padded rows and with sizes that are not multiples of 8.
 */
#include "pages/GreyDownscale.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/sys/SimdDispatch.h"

namespace zel::pages {
namespace {

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (auto &b : bytes) b = uint8_t(random());
    return bytes;
}

TEST(GreyDownscale, AveragesEachBlockOverAllItsBytes) {
    // 16 x 8 grey: the left block all 10, the right block half 0 and half 255.
    std::vector<uint8_t> picture(16 * 8, 10);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) picture[size_t(y) * 16 + size_t(x)] = y < 4 ? 0 : 255;
    GreyImage small;
    // The arguments are the first row, width, height, stride in bytes, and channels.
    GreyDownscale::run(picture.data(), 16, 8, 16, 1, small);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 1);
    EXPECT_EQ(small.pixels[0], 10);
    // The right block holds 32 zeros and 32 bytes of 255: 8160 / 64 = 127.5.
    EXPECT_EQ(small.pixels[1], 128);  // 127.5 rounds up
}

TEST(GreyDownscale, ReadsBottomUpRowsWithANegativeStride) {
    std::vector<uint8_t> picture(8 * 16 * 3, 0);
    for (size_t i = 0; i < 8 * 8 * 3; ++i) picture[i] = 200;  // first 8 stored rows
    GreyImage small;
    // Starting at stored row 15 with a negative stride makes that row the picture's top. The
    // 200-filled stored rows therefore form the bottom block.
    GreyDownscale::run(picture.data() + 15 * 8 * 3, 8, 16, -8 * 3, 3, small);
    ASSERT_EQ(small.height, 2);
    EXPECT_EQ(small.pixels[0], 0);  // the top of the picture is the last stored row
    EXPECT_EQ(small.pixels[1], 200);
}

TEST(GreyDownscale, FastPathsMatchTheReferenceOnRandomPictures) {
    struct Case {
        int width, height, channels, padding;
    };
    for (const Case c : {Case{64, 48, 1, 0}, Case{72, 40, 1, 5}, Case{2048 / 4, 1536 / 4, 3, 0}, Case{83, 29, 3, 3},
                         Case{7, 9, 1, 0}}) {
        const ptrdiff_t stride = ptrdiff_t(c.width) * c.channels + c.padding;
        // The seed differs for each case, so no two cases share a picture.
        const auto picture = randomBytes(size_t(stride) * size_t(c.height), uint32_t(c.width * 31 + c.channels));
        GreyImage expected;
        {
            // The reference is computed at the scalar level, which is set only inside this block.
            ScopedSimdLevel scalar(SimdLevel::Scalar);
            GreyDownscale::run(picture.data(), c.width, c.height, stride, c.channels, expected);
        }
        for (SimdLevel level : kSimdLevels) {
            // Levels the processor lacks are skipped.
            if (level > processorSimdLevel()) continue;
            ScopedSimdLevel use(level);
            GreyImage got;
            GreyDownscale::run(picture.data(), c.width, c.height, stride, c.channels, got);
            EXPECT_EQ(got.pixels, expected.pixels) << simdLevelName(level) << " " << c.width << "x" << c.height;
        }
    }
}

}  // namespace
}  // namespace zel::pages
