// rotateMosaic, the spike pre-pass and sharpenMosaic on small hand-made mosaics.
#include <gtest/gtest.h>

#include "camlib/convert/GbrgColourPrepass.h"
#include "camlib/convert/RotateMosaic.h"
#include "camlib/convert/SharpenMosaic.h"
#include "camlib/convert/SpikeFilter.h"
#include "tests/camlib/convert/ConvertTestSupport.h"

namespace zel::camlib {
namespace {

TEST(RotateMosaic, TurnsAndFillsTheUncoveredEdge) {
    constexpr int kW = 6, kH = 4;
    std::vector<uint8_t> source(kW * kH);
    for (int i = 0; i < kW * kH; ++i) source[i] = static_cast<uint8_t>(i);
    for (int flip : {4, 5}) {
        int w = kW, h = kH;
        std::vector<uint8_t> turned(kW * kH, 0xEE);
        rotateMosaic(w, h, turned.data(), source.data(), flip);
        ASSERT_EQ(w, kH);
        ASSERT_EQ(h, kW);
        for (int j = 0; j < kW; ++j)
            for (int i = 0; i < kH; ++i) {
                const uint8_t got = turned[j * kH + i];
                if (flip == 4) {
                    // Column i shows source row H - i; column 0 repeats column 2.
                    const int sourceRow = i == 0 ? kH - 2 : kH - i;
                    EXPECT_EQ(got, source[sourceRow * kW + j]) << "flip 4 " << j << "," << i;
                } else {
                    // Row W - j shows source column j; row 0 repeats row 2.
                    const int sourceColumn = j == 0 ? kW - 2 : kW - j;
                    EXPECT_EQ(got, source[i * kW + sourceColumn]) << "flip 5 " << j << "," << i;
                }
            }
    }
}

TEST(RotateMosaic, OtherFlipsChangeNothing) {
    int w = 8, h = 4;
    std::vector<uint8_t> source(32, 1), turned(32, 2);
    rotateMosaic(w, h, turned.data(), source.data(), 1);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(turned, std::vector<uint8_t>(32, 2));
}

TEST(GbrgColourPrepass, FollowsTheClampedCurveAtEveryLevel) {
    // One cell of bright greens at contrast 29: the curve gives G' = 255 (its linear part
    // 349), so D = (255 - 200) >> 1 = 27, R' = curve(173) = 209 and B' = curve(400 - 255 - 6)
    // = 147. Worked from the unclamped 349, red would read 124 and blue 0.
    constexpr int kW = 16, kH = 4;
    for (SimdLevel level : kSimdLevels) {
        if (level > processorSimdLevel()) continue;
        ScopedSimdLevel scoped(level);
        std::vector<uint8_t> m(kW * kH);
        for (int x = 0; x < kW; x += 2) {
            m[x] = 250, m[x + 1] = 200;            // G0, B
            m[kW + x] = 200, m[kW + x + 1] = 250;  // R, G1
        }
        gbrgColourPrepass(m.data(), kW, kH, 29);
        for (int x = 0; x < kW; x += 2) {
            EXPECT_EQ(m[x], 255) << simdLevelName(level) << " G' at " << x;
            EXPECT_EQ(m[x + 1], 147) << simdLevelName(level) << " B' at " << x;
            EXPECT_EQ(m[kW + x], 209) << simdLevelName(level) << " R' at " << x;
            EXPECT_EQ(m[kW + x + 1], 255) << simdLevelName(level) << " G' at " << x;
        }
    }
}

TEST(SpikeFilter, EvenAndOddColumnsUseTheSameTest) {
    constexpr int kW = 8, kH = 16;
    for (int x : {2, 3})
        for (int rise : {33, 34}) {
            std::vector<uint8_t> m(kW * kH, 100);
            m[6 * kW + x] = static_cast<uint8_t>(100 + rise);
            removeSpikes(m.data(), kW, kH);
            EXPECT_EQ(m[6 * kW + x], rise == 34 ? 100 : 133) << "column " << x << " rise " << rise;
        }
}

TEST(SpikeFilter, RowsOutsideTheRangeAreKept) {
    constexpr int kW = 8, kH = 16;
    std::vector<uint8_t> m(kW * kH, 100);
    m[1 * kW + 3] = 250;         // above row 2
    m[(kH - 6) * kW + 3] = 250;  // below row height-7
    const auto before = m;
    removeSpikes(m.data(), kW, kH);
    EXPECT_EQ(m, before);
}

TEST(SharpenMosaic, GreensSharpenedEdgeRowsKept) {
    constexpr int kW = 8, kH = 8;
    auto m = test::colourMosaic(MosaicPhase::Rggb, kW, kH, 200, 100, 50);
    std::vector<uint8_t> scratch(kW * kH);
    sharpenMosaic(m.data(), scratch.data(), kW, kH, 16);
    EXPECT_EQ(m[0 * kW + 1], 100);  // row 0 untouched
    EXPECT_EQ(m[2 * kW + 3], 75);   // green: 2 x 100 - (200 + 200 + 50 + 50) / 4
    EXPECT_EQ(m[2 * kW + 2], 200);  // red kept
    EXPECT_EQ(m[3 * kW + 3], 50);   // blue kept
    sharpenMosaic(m.data(), scratch.data(), kW, kH, 32);
    EXPECT_EQ(m[2 * kW + 2], 255);     // contrast 32 applied to the sharpened rows
    EXPECT_EQ(m[(kH - 1) * kW], 100);  // last rows untouched
}

}  // namespace
}  // namespace zel::camlib
