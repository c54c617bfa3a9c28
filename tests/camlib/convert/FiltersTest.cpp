// The Sharp chain, the still interpolation with its weight table, and the still smoothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "camlib/convert/SharpChain.h"
#include "camlib/convert/StillInterpolation.h"
#include "camlib/convert/StillSmoothing.h"
#include "tests/camlib/convert/ConvertTestSupport.h"

namespace zel::camlib {
namespace {

// Both sizes are even, so stepPicture's split at kWidth/2 = 20 leaves 20 columns on each side.
constexpr int kWidth = 40, kHeight = 24;

// Three bytes per pixel, every channel the same. Columns 0..19 get `left` and columns 20..39 get
// `right`, so the only edge is vertical, between columns 19 and 20.
std::vector<uint8_t> stepPicture(uint8_t left, uint8_t right) {
    std::vector<uint8_t> p(3 * kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) p[(y * kWidth + x) * 3 + c] = x < kWidth / 2 ? left : right;
    return p;
}

// A uniform picture has no edge, so the chain must return every byte unchanged.
TEST(SharpChain, UniformPictureIsUnchanged) {
    test::OwnedSharpPlanes planes(kWidth, kHeight);
    auto picture = stepPicture(123, 123);
    const auto before = picture;
    sharpChain(picture.data(), kWidth, kHeight, planes.view);
    EXPECT_EQ(picture, before);
}

// Channel 1 of the middle row is scanned from column 1 to kWidth-2. Somewhere it must fall below
// the dark level 50 and somewhere rise above the bright level 200.
TEST(SharpChain, StepOvershootsOnBothSides) {
    test::OwnedSharpPlanes planes(kWidth, kHeight);
    auto picture = stepPicture(50, 200);
    sharpChain(picture.data(), kWidth, kHeight, planes.view);
    const int y = kHeight / 2;
    int low = 255, high = 0;
    for (int x = 1; x < kWidth - 1; ++x) {
        low = std::min<int>(low, picture[(y * kWidth + x) * 3 + 1]);
        high = std::max<int>(high, picture[(y * kWidth + x) * 3 + 1]);
    }
    EXPECT_LT(low, 50);
    EXPECT_GT(high, 200);
    // Far from the step, the flat sides stay as they were.
    EXPECT_EQ(picture[(y * kWidth + 3) * 3], 50);
    // Column 36 is four columns from the right end, as far from the step as column 3 on the left.
    EXPECT_EQ(picture[(y * kWidth + kWidth - 4) * 3], 200);
}

// Index 0 is the full weight: 100 in the integer table and 1.0 in the double table. Indices 256
// and 512 are pinned at 60 and 36.
TEST(RangeWeights, TableEntries) {
    const test::RangeTables table;
    EXPECT_EQ(table.weightsInt[256], 60);
    EXPECT_EQ(table.weightsInt[512], 36);
    EXPECT_EQ(table.weightsInt[0], 100);
    EXPECT_DOUBLE_EQ(table.weights[0], 1.0);
    // Diagonal differences 253 .. 255 weigh as little as difference 252.
    for (int i = 765; i <= 767; ++i) EXPECT_EQ(table.weightsInt[i], table.weightsInt[764]);
    // Indices 764 to 767 all share the smallest positive weight, 1.
    EXPECT_EQ(table.weightsInt[764], 1);
    EXPECT_EQ(table.weightsInt[800], 0);  // an unlisted offset
}

// The flat mosaic (140 at every site) passes through RGGB interpolation at contrast 16 and then
// smoothing. Only the first 3*kWidth*kHeight picture bytes are checked, and each must be 140.
TEST(StillInterpolation, FlatMosaicKeepsItsValue) {
    const test::RangeTables tables;
    const int32_t *weights = tables.weightsInt.data();
    std::vector<uint8_t> mosaic(kWidth * kHeight, 140), picture = test::pictureBuffer(kWidth, kHeight);
    stillInterpolate(FrameConverter(MosaicPhase::Rggb), kWidth, kHeight, picture.data(), mosaic.data(), 16, weights);
    stillSmooth(picture.data(), kWidth, kHeight);
    EXPECT_TRUE(
        std::all_of(picture.begin(), picture.begin() + 3 * kWidth * kHeight, [](uint8_t v) { return v == 140; }));
}

TEST(StillInterpolation, EdgesAreSharpened) {
    const test::RangeTables tables;
    const int32_t *weights = tables.weightsInt.data();
    std::vector<uint8_t> mosaic(kWidth * kHeight), plain = test::pictureBuffer(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) mosaic[y * kWidth + x] = x < kWidth / 2 ? 60 : 180;
    auto refined = plain;
    // The copy keeps any change convertStill makes to its input away from the mosaic that
    // stillInterpolate reads.
    auto copy = mosaic;
    FrameConverter(MosaicPhase::Rggb).convertStill(kWidth, kHeight, plain.data(), copy.data(), 16);
    stillInterpolate(FrameConverter(MosaicPhase::Rggb), kWidth, kHeight, refined.data(), mosaic.data(), 16, weights);
    EXPECT_NE(plain, refined);
    // Away from the step, nothing changes.
    const int y = kHeight / 2;
    // Column 3 of the middle row, channel 0, lies far from the step at column 20 and must match
    // the plain conversion.
    EXPECT_EQ(refined[(y * kWidth + 3) * 3], plain[(y * kWidth + 3) * 3]);
}

// Random bytes (seed 2) give an interior that smoothing must change somewhere, which the final
// EXPECT_NE requires.
TEST(StillSmoothing, BordersKeepTheirValues) {
    auto picture = test::randomBytes(3 * kWidth * kHeight, 2);
    const auto before = picture;
    stillSmooth(picture.data(), kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The kept border is one row at the top, two rows at the bottom, and one column on
            // each side.
            const bool border = y == 0 || y >= kHeight - 2 || x == 0 || x == kWidth - 1;
            if (!border) continue;
            for (int c = 0; c < 3; ++c) ASSERT_EQ(picture[(y * kWidth + x) * 3 + c], before[(y * kWidth + x) * 3 + c]);
        }
    EXPECT_NE(picture, before);
}

}  // namespace
}  // namespace zel::camlib
