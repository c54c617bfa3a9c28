/*
 * Checks region set operations two ways. Region::combine runs on rectangles for each RGN_ mode,
 * and the test compares the result's kind, bounding box and sample points inside and outside. The
 * handle functions get their own test, which combines into a destination handle, queries it,
 * passes an unknown mode and queries again after deletion.
 */
#include "platform/window/Region.h"

#include <gtest/gtest.h>

#include "zel/window.h"

using zel::win::Region;

namespace {

// One case: operands a and b, an RGN_ mode, and the expected kind and bounding box. The inside and
// outside points probe membership, with right and bottom edges exclusive.
struct Combination {
    const char *name;
    RECT a, b;
    int mode;
    int kind;
    RECT box;
    std::vector<POINT> inside, outside;
};

// Test names carry the case name instead of the bytes of the case.
void PrintTo(const Combination &c, std::ostream *out) { *out << c.name; }

class RegionCombineTest : public ::testing::TestWithParam<Combination> {};

TEST_P(RegionCombineTest, GivesTheWin32SetOfPixels) {
    const Combination &c = GetParam();
    const Region r = Region::combine(Region(c.a), Region(c.b), c.mode);
    EXPECT_EQ(r.kind(), c.kind);
    const RECT box = r.box();
    // Comparing as vectors makes a failure print all four edges at once.
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}),
              (std::vector<int>{c.box.left, c.box.top, c.box.right, c.box.bottom}));
    // The streamed coordinates name the failing point in the test output.
    for (const POINT &p : c.inside) EXPECT_TRUE(r.contains(p.x, p.y)) << p.x << "," << p.y;
    for (const POINT &p : c.outside) EXPECT_FALSE(r.contains(p.x, p.y)) << p.x << "," << p.y;
}

// DiffHole is complex because the hole keeps the box. OrTiles joins two touching squares into one
// rectangle, so it is simple. Xor drops the overlap 2..4, so 2,2 and 3,3 fall outside. Copy
// ignores b. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Modes, RegionCombineTest,
    ::testing::Values(
        // The capture window's whole-window invalidation: a large square minus an empty region.
        Combination{"DiffEmpty",
                    {0, 0, 4048, 4048},
                    {0, 0, 0, 0},
                    RGN_DIFF,
                    SIMPLEREGION,
                    {0, 0, 4048, 4048},
                    {{0, 0}, {4047, 4047}},
                    {{4048, 0}}},
        Combination{"DiffHole",
                    {0, 0, 10, 10},
                    {3, 3, 6, 6},
                    RGN_DIFF,
                    COMPLEXREGION,
                    {0, 0, 10, 10},
                    {{0, 0}, {9, 9}, {2, 4}},
                    {{3, 3}, {5, 5}}},
        Combination{"DiffAll", {2, 2, 5, 5}, {0, 0, 10, 10}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}, {}, {{2, 2}}},
        Combination{"Or",
                    {0, 0, 4, 4},
                    {2, 2, 6, 6},
                    RGN_OR,
                    COMPLEXREGION,
                    {0, 0, 6, 6},
                    {{0, 0}, {5, 5}, {3, 3}},
                    {{5, 0}, {0, 5}}},
        Combination{"OrTiles", {0, 0, 4, 4}, {4, 0, 8, 4}, RGN_OR, SIMPLEREGION, {0, 0, 8, 4}, {{7, 3}}, {{8, 0}}},
        Combination{
            "And", {0, 0, 4, 4}, {2, 2, 6, 6}, RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {{2, 2}, {3, 3}}, {{1, 1}, {4, 4}}},
        Combination{"AndApart", {0, 0, 2, 2}, {5, 5, 6, 6}, RGN_AND, NULLREGION, {0, 0, 0, 0}, {}, {{0, 0}}},
        Combination{"Xor",
                    {0, 0, 4, 4},
                    {2, 2, 6, 6},
                    RGN_XOR,
                    COMPLEXREGION,
                    {0, 0, 6, 6},
                    {{0, 0}, {5, 5}},
                    {{2, 2}, {3, 3}, {5, 0}}},
        Combination{"Copy", {1, 2, 3, 4}, {0, 0, 9, 9}, RGN_COPY, SIMPLEREGION, {1, 2, 3, 4}, {{1, 2}}, {{3, 4}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RegionHandles, CombineIntoADestinationAndInvalidate) {
    HRGN whole = zel_create_rect_rgn(0, 0, 4048, 4048), none = zel_create_rect_rgn(0, 0, 0, 0),
         result = zel_create_rect_rgn(0, 0, 0, 0);
    EXPECT_EQ(zel_combine_rgn(result, whole, none, RGN_DIFF), SIMPLEREGION);
    RECT box{};
    EXPECT_EQ(zel_get_rgn_box(result, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 4048);
    EXPECT_TRUE(zel_pt_in_region(result, 100, 100));
    // 99 is no RGN_ mode, so the combine reports RGN_ERROR.
    EXPECT_EQ(zel_combine_rgn(result, whole, none, 99), RGN_ERROR);
    for (HRGN r : {whole, none, result}) EXPECT_TRUE(zel_delete_rgn(r));
    // The result handle has just been deleted, so it gives RGN_ERROR.
    EXPECT_EQ(zel_get_rgn_box(result, &box), RGN_ERROR);  // deleted handles find nothing
}

}  // namespace
