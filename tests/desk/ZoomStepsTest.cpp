// The viewer's zoom rules and scroll rules as plain functions.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "desk/ScrollRules.h"
#include "desk/ZoomSteps.h"

namespace {

using namespace zel::desk;

// 1000 × 1.3f is 1299.99995…, which truncates to 1299. A zero or negative factor is refused and
// leaves the state unchanged.
TEST(ZoomSteps, SinglePrecisionFactorTruncates) {
    ZoomState state = ZoomState::forPicture(2000, 2000);
    state.width = state.height = 1000;
    int w = 0, h = 0;
    ASSERT_TRUE(zoomStep(state, kZoomInFactor, &w, &h));
    EXPECT_EQ(w, 1299);  // 1.3f is 1.2999999523...
    EXPECT_EQ(h, 1299);
    EXPECT_FALSE(zoomStep(state, 0.0f, &w, &h));
    EXPECT_FALSE(zoomStep(state, -1.0f, &w, &h));
    EXPECT_EQ(state.width, 1299);
}

// actualSize() shows the picture at its own size and blocks zooming in. Each zoom-out step
// multiplies by 0.8 and truncates: 3000 gives 2400, 1536 gives 1228 (from 1228.8), and 1024 gives
// 819 (from 819.2).
TEST(ZoomSteps, LargePictureOpensAtItsOwnSizeAndZoomsOutTo200) {
    ZoomState state = ZoomState::forPicture(3000, 2000);
    int w = 0, h = 0;
    ASSERT_TRUE(actualSize(state, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(3000, 2000));
    EXPECT_TRUE(state.zoomInBlocked);
    EXPECT_FALSE(zoomIn(state, &w, &h));  // never larger than its own size

    const std::vector<std::pair<int, int>> steps = {{2400, 1600}, {1920, 1280}, {1536, 1024}, {1228, 819}, {982, 655},
                                                    {785, 524},   {628, 419},   {502, 335},   {401, 268},  {320, 214}};
    for (const auto &expected : steps) {
        ASSERT_TRUE(zoomOut(state, &w, &h));
        EXPECT_EQ(std::make_pair(w, h), expected);
        EXPECT_FALSE(state.zoomInBlocked);
    }
    // 256 x 171 would leave a side at 200 or less: refused, and zooming out stays blocked.
    EXPECT_FALSE(zoomOut(state, &w, &h));
    // Once refused, zooming out stays blocked, and the shown size stays at the last accepted step.
    EXPECT_TRUE(state.zoomOutBlocked);
    EXPECT_FALSE(zoomOut(state, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(320, 214));
}

// 150 × 0.8 = 120 is 200 or less, so the step is refused. 120 × 1.3 = 156 is still too small. 156
// × 1.3 = 202.8 passes 150 and snaps to 150.
TEST(ZoomSteps, SmallPictureRefusesZoomOut) {
    ZoomState state = ZoomState::forPicture(150, 150);
    int w = 0, h = 0;
    ASSERT_TRUE(actualSize(state, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(150, 150));
    EXPECT_FALSE(zoomOut(state, &w, &h));  // 120 x 120
    EXPECT_TRUE(state.zoomOutBlocked);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(150, 150));
    // The refused step kept its working size (120): 156 is still 200 or less, nothing to draw;
    // the next step (202) passes the own size and snaps to it.
    EXPECT_FALSE(zoomIn(state, &w, &h));
    ASSERT_TRUE(zoomIn(state, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(150, 150));
    EXPECT_TRUE(state.zoomInBlocked);
}

// 1000 × 800 zooms out to 800 × 640. Zooming in gives 1040 × 832, which passes the own size, so it
// snaps back to 1000 × 800 and zooming in is blocked. The snap flag is clear again afterwards.
TEST(ZoomSteps, ZoomInPastTheOwnSizeSnapsToIt) {
    ZoomState state = ZoomState::forPicture(1000, 800);
    int w = 0, h = 0;
    actualSize(state, &w, &h);
    ASSERT_TRUE(zoomOut(state, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(800, 640));
    ASSERT_TRUE(zoomIn(state, &w, &h));  // 1040 x 832
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(1000, 800));
    EXPECT_TRUE(state.zoomInBlocked);
    EXPECT_FALSE(state.zoomOutBlocked);
    EXPECT_FALSE(state.snap);
}

// Line steps move by 5, clamped to 0..max, and give nullopt when already at that end. ThumbTrack
// takes the thumb position, Top and Bottom go to 0 and max, and the other codes return the offset
// unchanged rather than nullopt.
TEST(ScrollRules, CodesMoveTheOffset) {
    struct Case {
        ScrollCode code;
        int offset;
        std::optional<int> result;
    };
    const int max = 100, thumb = 42;
    const Case cases[] = {
        {ScrollCode::LineUp, 0, std::nullopt}, {ScrollCode::LineUp, 3, 0},
        {ScrollCode::LineUp, 50, 45},          {ScrollCode::LineDown, 100, std::nullopt},
        {ScrollCode::LineDown, 97, 100},       {ScrollCode::LineDown, 50, 55},
        {ScrollCode::ThumbTrack, 50, 42},      {ScrollCode::Top, 50, 0},
        {ScrollCode::Bottom, 50, 100},         {ScrollCode::PageUp, 50, 50},
        {ScrollCode::PageDown, 50, 50},        {ScrollCode::ThumbPosition, 50, 50},
        {ScrollCode::EndScroll, 50, 50},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scrolledOffset(c.code, c.offset, max, thumb), c.result) << int(c.code) << " at " << c.offset;
}

// The arguments are offset, delta, content size and view size. The offset is clamped to
// 0..content−view (600 here). A zero delta, or content that fits the view, gives nullopt. The
// scroll bar shows only when the content is larger than the view.
TEST(ScrollRules, DraggingIsHeldWithinTheContent) {
    EXPECT_EQ(draggedOffset(50, 20, 1000, 400), 70);
    EXPECT_EQ(draggedOffset(50, -80, 1000, 400), 0);
    EXPECT_EQ(draggedOffset(590, 20, 1000, 400), 600);
    EXPECT_EQ(draggedOffset(50, 0, 1000, 400), std::nullopt);
    EXPECT_EQ(draggedOffset(0, 20, 400, 400), std::nullopt);  // fits: nothing to move
    const ScrollRange range = scrollRange(1000, 400);
    EXPECT_EQ(range.max, 600);
    EXPECT_TRUE(range.visible);
    EXPECT_FALSE(scrollRange(400, 400).visible);
}

}  // namespace
