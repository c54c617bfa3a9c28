// The resizable dialog's rules called directly: the six modes with percent and truncation,
// skipped entries, the change a minimised window makes, and the sizing limit.
#include <gtest/gtest.h>

#include "desk/common/LayoutRules.h"

namespace {

using namespace zel::desk;

TEST(LayoutRules, EachModeMovesOrStretchesByThePercentOfTheChange) {
    const LayoutRect r{10, 20, 110, 70};
    struct Case {
        int mode, percent, dx, dy;
        LayoutRect expected;
    };
    const Case cases[] = {
        {0, 100, 40, 30, {50, 20, 150, 70}},   // move right
        {1, 100, 40, 30, {10, 50, 110, 100}},  // move down
        {2, 50, 40, 30, {30, 35, 130, 85}},    // both, half
        {3, 100, 40, 30, {10, 20, 150, 70}},   // widen
        {4, 100, 40, 30, {10, 20, 110, 100}},  // taller
        {5, 25, 40, 30, {10, 20, 120, 77}},    // both by a quarter: 30 * 25 / 100 = 7 (truncated)
        {0, 33, 10, 0, {13, 20, 113, 70}},     // 3.3 -> 3
        {0, 33, -10, 0, {7, 20, 107, 70}},     // -3.3 -> -3: toward zero
        {5, 0, 40, 30, {10, 20, 110, 70}},     // 0 % keeps it
    };
    for (const Case &c : cases) {
        const auto got = applyLayoutEntry({1, c.mode, c.percent}, r, c.dx, c.dy);
        ASSERT_TRUE(got) << c.mode;
        EXPECT_EQ(*got, c.expected) << "mode " << c.mode << " percent " << c.percent << " dx " << c.dx;
    }
}

TEST(LayoutRules, PercentOutsideZeroToHundredOrAnUnknownModeIsSkipped) {
    const LayoutRect r{0, 0, 10, 10};
    EXPECT_FALSE(applyLayoutEntry({1, 0, 150}, r, 10, 10));
    EXPECT_FALSE(applyLayoutEntry({1, 0, -1}, r, 10, 10));
    EXPECT_FALSE(applyLayoutEntry({1, 6, 100}, r, 10, 10));
    EXPECT_TRUE(applyLayoutEntry({1, 0, 100}, r, 10, 10));
}

TEST(LayoutRules, MinimisingChangesNothing) {
    EXPECT_EQ(sizeChange(400, 300, 0, 0, true).dx, 0);
    EXPECT_EQ(sizeChange(400, 300, 0, 0, true).dy, 0);
    EXPECT_EQ(sizeChange(400, 300, 450, 280, false).dx, 50);
    EXPECT_EQ(sizeChange(400, 300, 450, 280, false).dy, -20);
}

TEST(LayoutRules, TheWindowEdgeStopsAtTheCreationSize) {
    // Proposed narrower and shorter than 300 x 200: both edges go to the minimum.
    EXPECT_EQ(limitSizing({100, 50, 350, 200}, 300, 200), (LayoutRect{100, 50, 400, 250}));
    // Exactly the minimum stays; larger stays.
    EXPECT_EQ(limitSizing({0, 0, 300, 200}, 300, 200), (LayoutRect{0, 0, 300, 200}));
    EXPECT_EQ(limitSizing({0, 0, 500, 180}, 300, 200), (LayoutRect{0, 0, 500, 200}));
}

}  // namespace
