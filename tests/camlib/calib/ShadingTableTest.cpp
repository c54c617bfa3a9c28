// Shading gains: measurement on white paper and their application.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "camlib/calib/ShadingTable.h"
#include "platform/sys/SimdDispatch.h"

using namespace zel::camlib;

// A flat 200 gives 76 in every entry, and applying it gives 237, since 200 x 76 / 64 = 237.5. The
// table starts at 64, the value the entries past the measured bytes keep.
TEST(ShadingTable, AWhiteSheetOf200GivesGains76AndReads237Afterwards) {
    const int w = 2048, h = 4;
    std::vector<uint8_t> picture(size_t(w) * h * 3, 200);
    std::vector<uint16_t> table(ShadingTable::kEntries, 64);
    ASSERT_TRUE(ShadingTable::measure(picture.data(), w, h, table.data()));
    // There is one gain per byte, not per pixel, so all 2048 x 4 x 3 = 24576 entries are written.
    for (size_t i = 0; i < picture.size(); ++i) ASSERT_EQ(table[i], 76) << i;
    // The entry just past the measured bytes keeps its starting value of 64.
    EXPECT_EQ(table[picture.size()], 64);
    ShadingTable::apply(picture.data(), w, h, table.data());
    for (uint8_t b : picture) ASSERT_EQ(b, 237);
}

TEST(ShadingTable, BlackAndWhitePixelsAimAt220And244) {
    // One black (0 read as 1) and one white pixel.
    std::vector<uint8_t> picture(2048 * 3, 0);
    // Bytes 3 to 5 form the second pixel; the first pixel stays 0.
    for (int k = 3; k < 6; ++k) picture[k] = 255;
    std::vector<uint16_t> table(ShadingTable::kEntries, 64);
    ASSERT_TRUE(ShadingTable::measure(picture.data(), 2048, 1, table.data()));
    // A 0 counts as 1, so the gain is 220 x 64 = 14080, which lifts 1 to 220.
    EXPECT_EQ(table[0], 220 * 64);
    // 244 x 64 / 255 is 61.2, and the integer division here gives 61.
    EXPECT_EQ(table[3], 244 * 64 / 255);
}

struct WidthCase {
    int width, height;
    bool measured;
};

class ShadingMeasureWidth : public ::testing::TestWithParam<WidthCase> {};

// When measure refuses, the table is left untouched and entry 0 stays 64. The cases show 1000 wide
// refused and 1001 measured, whatever the height.
TEST_P(ShadingMeasureWidth, OnlyPicturesWiderThan1000AreMeasured) {
    const WidthCase c = GetParam();
    std::vector<uint8_t> picture(size_t(c.width) * c.height * 3, 200);
    std::vector<uint16_t> table(ShadingTable::kEntries, 64);
    EXPECT_EQ(ShadingTable::measure(picture.data(), c.width, c.height, table.data()), c.measured);
    EXPECT_EQ(table[0], c.measured ? 76 : 64);
}

INSTANTIATE_TEST_SUITE_P(Widths, ShadingMeasureWidth,
                         ::testing::Values(WidthCase{640, 480, false}, WidthCase{1000, 8, false},
                                           WidthCase{1001, 8, true}, WidthCase{1280, 1024, true}));

TEST(ShadingTable, TheLargestPictureStaysWithinTheTableAndKeepsUnitGainBeyondIt) {
    // 2592 x 1944 has more pixels than the table: the exact-size table lets the address
    // sanitizer catch any access past it.
    const int w = 2592, h = 1944;
    std::vector<uint8_t> picture(size_t(w) * h * 3, 200);
    std::vector<uint16_t> table(ShadingTable::kEntries, 64);
    ASSERT_TRUE(ShadingTable::measure(picture.data(), w, h, table.data()));
    // The last entry is measured as well, so measuring fills the whole table.
    EXPECT_EQ(table.back(), 76);
    ShadingTable::apply(picture.data(), w, h, table.data());
    EXPECT_EQ(picture[ShadingTable::kEntries - 1], 237);
    // The first byte with no entry keeps its 200, and so does the last byte of the picture.
    EXPECT_EQ(picture[ShadingTable::kEntries], 200);
    EXPECT_EQ(picture.back(), 200);
}

TEST(ShadingTable, FastApplicationMatchesTheReference) {
    if (zel::processorSimdLevel() < zel::SimdLevel::Sse2) GTEST_SKIP() << "the processor runs the reference alone";
    std::mt19937 rng(7);
    // The sizes are 0 bytes, one byte, one short of 16, exactly 16, one past 16, and 4099 = 256 x
    // 16 + 3. Together they meet every split between the 16-byte steps and the tail.
    for (size_t bytes : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(4099)}) {
        std::vector<uint8_t> a(bytes);
        std::vector<uint16_t> g(bytes);
        for (size_t i = 0; i < bytes; ++i) {
            a[i] = uint8_t(rng());
            // Small gains, gains near the saturation point and any 16-bit gain.
            const uint32_t pick = rng() % 3;
            g[i] = uint16_t(pick == 0 ? rng() % 128 : pick == 1 ? 64 + rng() % 64 : rng());
        }
        // b is copied before the reference runs, so both paths start from the same bytes and
        // gains.
        std::vector<uint8_t> b = a;
        ShadingTable::applyReference(a.data(), bytes, g.data());
#if ZEL_SIMD_X86
        ShadingTable::applySse2(b.data(), bytes, g.data());
#endif
        EXPECT_EQ(a, b) << bytes;
    }
}
