// The tracker's hit test and drags, as plain arithmetic.
#include "capture/SelectionTracker.h"

#include <gtest/gtest.h>

namespace {

using zel::capture::SelectionTracker;
using zel::capture::TrackerBox;

// The box's right and bottom are exclusive: 199 and 149 still hit, while 200 and 150 give Nothing.
// Corner handles reach at least three pixels in, since (103,53) is TopLeft while (104,54) is
// Inside. Points one or two pixels inside an edge hit that edge.
TEST(SelectionTrackerTest, HitTestFindsHandlesEdgesAndInside) {
    const TrackerBox box{100, 50, 200, 150};
    struct Case {
        int x, y;
        SelectionTracker::Hit hit;
    };
    for (const Case c : {Case{100, 50, SelectionTracker::TopLeft}, Case{103, 53, SelectionTracker::TopLeft},
                         Case{199, 50, SelectionTracker::TopRight}, Case{199, 149, SelectionTracker::BottomRight},
                         Case{100, 149, SelectionTracker::BottomLeft}, Case{150, 51, SelectionTracker::Top},
                         Case{198, 100, SelectionTracker::Right}, Case{150, 148, SelectionTracker::Bottom},
                         Case{101, 100, SelectionTracker::Left}, Case{150, 100, SelectionTracker::Inside},
                         Case{104, 54, SelectionTracker::Inside}, Case{99, 100, SelectionTracker::Nothing},
                         Case{200, 100, SelectionTracker::Nothing}, Case{150, 150, SelectionTracker::Nothing}}) {
        // The streamed coordinates name the failing point.
        EXPECT_EQ(SelectionTracker::hitTest(box, c.x, c.y), c.hit) << c.x << "," << c.y;
        // An inverted box is hit as its normalised form.
        EXPECT_EQ(SelectionTracker::hitTest({200, 150, 100, 50}, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

// Every drag starts at (150,100). Locked turns a handle drag into a move of the whole box:
// BottomRight by (30,20) gives {130,70,230,170} instead of a resize. Shrinking stops at 8: Right
// by -96 would leave 104, only 4 wide, so it stops at 108, and Bottom by -99 stops at 58. Going
// past the opposite edge, as Right by -150 does, inverts the box to 50 instead.
TEST(SelectionTrackerTest, DragsMoveResizeInvertAndKeepTheMinimum) {
    const TrackerBox box{100, 50, 200, 150};
    struct Case {
        SelectionTracker::Hit hit;
        int dx, dy;
        bool locked;
        TrackerBox expected;
    };
    for (const Case c : {
             Case{SelectionTracker::Inside, 10, -20, false, {110, 30, 210, 130}},
             Case{SelectionTracker::BottomRight, 30, 20, false, {100, 50, 230, 170}},
             Case{SelectionTracker::BottomRight, 30, 20, true, {130, 70, 230, 170}},
             Case{SelectionTracker::Top, 0, -10, true, {100, 40, 200, 140}},
             Case{SelectionTracker::Left, -95, 0, false, {5, 50, 200, 150}},
             Case{SelectionTracker::Right, -96, 0, false, {100, 50, 108, 150}},  // 8 wide at least
             Case{SelectionTracker::Right, -150, 0, false, {100, 50, 50, 150}},  // inverted
             Case{SelectionTracker::Bottom, 0, -99, false, {100, 50, 200, 58}},
         }) {
        SelectionTracker t;
        t.begin(c.hit, box, 150, 100, c.locked);
        // In two steps, as the mouse moves.
        t.step(150 + c.dx / 2, 100 + c.dy / 2);
        // The half step comes first, with integer halves (-99/2 is -49). Yet the result must match
        // one move by the whole offset, so the expected box depends only on where the pointer
        // ends.
        EXPECT_EQ(t.step(150 + c.dx, 100 + c.dy), c.expected) << c.hit << " " << c.dx << "," << c.dy;
    }
}

}  // namespace
