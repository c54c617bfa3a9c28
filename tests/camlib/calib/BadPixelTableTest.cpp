// Detection and repair of stuck sensor sites.
#include <gtest/gtest.h>

#include <vector>

#include "camlib/CameraDevice.h"
#include "camlib/calib/BadPixelTable.h"

using namespace zel::camlib;

namespace {

// One byte per sensor site in row-major order, filled with `v` (50 unless given).
struct Mosaic {
    int width, height;
    std::vector<uint8_t> m;
    Mosaic(int w, int h, uint8_t v = 50) : width(w), height(h), m(size_t(w) * h, v) {}
    uint8_t &at(int x, int y) { return m[size_t(y) * width + x]; }
};

}  // namespace

TEST(BadPixelTable, ASiteAboveBothNeighbourPairsGivesOneEntryWithTheWindowOffsets) {
    Mosaic f(2048, 1536);
    // The single site is 90 among neighbours of 50.
    f.at(100, 200) = 90;
    std::vector<BadPixel> table(CameraDevice::kBadPixelEntries);
    // Window offsets {16, 8} are added to the frame position, so (100, 200) is stored as (116,
    // 208).
    const int n = BadPixelTable::detect(f.m.data(), f.width, f.height, {16, 8, false}, table.data(), int(table.size()));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(table[0].x, 116);
    EXPECT_EQ(table[0].y, 208);
}

TEST(BadPixelTable, ASiteAboveItsLeftAndRightNeighboursOnlyGivesNone) {
    Mosaic f(2048, 1536);
    // A bright column: every site equals its up and down neighbours.
    for (int y = 0; y < f.height; ++y) f.at(100, y) = 90;
    std::vector<BadPixel> table(16);
    // The `{}` window has zero offsets. A site is only taken when it exceeds both its up-down and
    // its left-right pair.
    EXPECT_EQ(BadPixelTable::detect(f.m.data(), f.width, f.height, {}, table.data(), int(table.size())), 0);
}

TEST(BadPixelTable, FurtherCandidatesBeyondTheCapacityAreIgnored) {
    // A zero frame with 255 at every fourth site gives 510 × 382 = 194,820 candidates, far more
    // than the table holds.
    Mosaic f(2048, 1536, 0);
    for (int y = 4; y < f.height - 4; y += 4)
        for (int x = 4; x < f.width - 4; x += 4) f.at(x, y) = 255;
    // The table has one extra entry filled with 0xFFFF, and detect is given a capacity that
    // excludes it, so any write past the capacity would show.
    std::vector<BadPixel> table(CameraDevice::kBadPixelEntries + 1, BadPixel{0xFFFF, 0xFFFF});
    const int n =
        BadPixelTable::detect(f.m.data(), f.width, f.height, {}, table.data(), CameraDevice::kBadPixelEntries);
    EXPECT_EQ(n, CameraDevice::kBadPixelEntries);
    // The first entry is (4, 4), the top-left candidate, so later candidates are the ones dropped.
    EXPECT_EQ(table[0].x, 4);
    EXPECT_EQ(table[0].y, 4);
    EXPECT_EQ(table[CameraDevice::kBadPixelEntries].x, 0xFFFF);
}

struct CorrectCase {
    const char *name;
    SensorWindow window;
    BadPixel entry;
    int column, row;  // frame site expected to be repaired, or -1 for none
};
// Lets gtest print each case by its name.
void PrintTo(const CorrectCase &c, std::ostream *os) { *os << c.name; }

class BadPixelCorrection : public ::testing::TestWithParam<CorrectCase> {};

TEST_P(BadPixelCorrection, RepairsTheSiteTheEntryNames) {
    const CorrectCase c = GetParam();
    Mosaic f(64, 48);
    // Distinct same-colour neighbours so that the mean is recognisable.
    std::vector<uint8_t> before;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) f.at(x, y) = uint8_t((x * 7 + y * 13) & 0x7F);
    before = f.m;
    BadPixelTable::correct(f.m.data(), f.width, f.height, c.window, &c.entry, 1);
    if (c.column < 0) {
        EXPECT_EQ(f.m, before);
        return;
    }
    const int x = c.column, y = c.row;
    auto old = [&](int xx, int yy) { return int(before[size_t(yy) * f.width + xx]); };
    // The repaired value is the integer mean of the four sites two steps away up, down, left and
    // right, which are the same colour in the mosaic.
    EXPECT_EQ(f.at(x, y), (old(x, y - 2) + old(x, y + 2) + old(x - 2, y) + old(x + 2, y)) / 4);
    int changed = 0;
    for (size_t i = 0; i < f.m.size(); ++i) changed += f.m[i] != before[i];
    // Only the named site may change.
    EXPECT_LE(changed, 1);
}

// Offsets (5, 3) become even (4, 2), so (15, 13) maps to (11, 11). Subsampled with offsets (4, 2),
// (44, 62) gives ((44−4)/2, (62−2)/2) = (20, 30). A column of 130/2 = 65 is past width 64. Columns
// 1 and row 46 each have a neighbour two steps out of the frame, while (61, 45) keeps all four
// inside.
INSTANTIATE_TEST_SUITE_P(Cases, BadPixelCorrection,
                         ::testing::Values(CorrectCase{"plain", {0, 0, false}, {10, 12}, 10, 12},
                                           CorrectCase{"offsets_rounded_to_even", {5, 3, false}, {15, 13}, 11, 11},
                                           CorrectCase{"left_of_window", {20, 0, false}, {20, 12}, -1, -1},
                                           CorrectCase{"right_of_window", {0, 0, false}, {64, 12}, -1, -1},
                                           CorrectCase{"neighbour_outside", {0, 0, false}, {1, 12}, -1, -1},
                                           CorrectCase{"last_with_neighbours", {0, 0, false}, {61, 45}, 61, 45},
                                           CorrectCase{"neighbour_below_outside", {0, 0, false}, {20, 46}, -1, -1},
                                           CorrectCase{"subsampled", {4, 2, true}, {44, 62}, 20, 30},
                                           CorrectCase{"subsampled_beyond_window", {0, 0, true}, {130, 12}, -1, -1}),
                         [](const auto &info) { return std::string(info.param.name); });
