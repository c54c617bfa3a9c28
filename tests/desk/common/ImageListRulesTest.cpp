// The plain rules of the image list: formats by extension, thumbnail placement, moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/common/ImageFormat.h"
#include "desk/common/MoveEntry.h"
#include "desk/common/ThumbnailGeometry.h"

namespace {

using namespace zel::desk;

// Both tables agree except MNG and JNG, which are 0 in Control and 17 in Desktop. Matching ignores
// case, and a trailing ".bak" hides the JPEG ending.
TEST(ImageFormatTest, CodesByExtensionForBothTables) {
    struct Case {
        const char *path;
        int control, desktop;
    } cases[] = {
        {"d:\\photos\\1.bmp", 1, 1},
        {"A.GIF", 2, 2},
        {"x.Jpg", 3, 3},
        {"x.JPEG", 3, 3},
        {"x.png", 4, 4},
        {"x.mng", 0, 17},
        {"x.JNG", 0, 17},
        {"x.ico", 5, 5},
        {"x.tif", 6, 6},
        {"x.tiff", 6, 6},
        {"x.tga", 7, 7},
        {"x.pcx", 8, 8},
        {"x.wbmp", 9, 9},
        {"x.wmf", 10, 10},
        {"x.emf", 10, 10},
        {"x.j2k", 11, 11},
        {"x.jp2", 11, 11},
        {"x.j2c", 12, 12},
        {"x.jpc", 12, 12},
        {"x.pgx", 13, 13},
        {"x.pnm", 14, 14},
        {"x.pgm", 14, 14},
        {"x.ppm", 14, 14},
        {"x.ras", 15, 15},
        {"b.txt", 0, 0},
        {"jpg", 3, 3},
        {"pg", 0, 0},
        {"", 0, 0},
        // Only the last characters count: no dot needed, and "xjpeg" is a JPEG too.
        {"notajpg", 3, 3},
        {"x.jpeg.bak", 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(imageFormatCode(c.path, ImageFormatTable::Control), c.control) << c.path;
        EXPECT_EQ(imageFormatCode(c.path, ImageFormatTable::Desktop), c.desktop) << c.path;
    }
}

TEST(ThumbnailGeometryTest, PlacementExamples) {
    struct Case {
        int width, height;
        ThumbnailPlacement expected;
    } cases[] = {
        {1536, 2048, {5, 0, 89, 120}},                                 // 120 / 1.3333334 = 89.99999 truncates to 89
        {2048, 1536, {0, 22, 100, 75}},                                // ratio 0.75, (120 - 75) / 2 truncated
        {100, 100, {0, 10, 100, 100}},  {100, 120, {0, 0, 100, 120}},  // exactly 1.2: fitted by width
        {1000, 1201, {0, 0, 99, 120}},  {400, 10, {0, 59, 100, 2}},   {10, 4000, {50, 0, 0, 120}},
    };
    // Placement is {x, y, w, h} inside a 100 × 120 box. Pictures taller than 1.2 are fitted to
    // height 120: 1000 × 1201 gives width 99 and x (100 − 99) / 2 = 0. Others are fitted to width
    // 100: 400 × 10 gives height 2 and y (120 − 2) / 2 = 59, with sizes and offsets truncated.
    for (const Case &c : cases)
        EXPECT_EQ(thumbnailPlacement(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(MoveEntryTest, MovesTowardsEitherEnd) {
    const std::vector<std::string> five = {"1", "2", "3", "4", "5"};
    struct Case {
        int from, to;
        std::vector<std::string> expected;
        bool moved;
    } cases[] = {
        {2, 0, {"3", "1", "2", "4", "5"}, true},  // the third onto the first
        {0, 2, {"2", "3", "1", "4", "5"}, true},  // the first onto the third
        {4, 1, {"1", "5", "2", "3", "4"}, true},
        {1, 4, {"1", "3", "4", "5", "2"}, true},
        {3, 3, five, true},
        {2, -1, five, false},  // dropped on no item
        {5, 0, five, false},
        {0, 5, five, false},
    };
    // An entry moves from one index to the other, shifting the entries between them. A move onto
    // itself still counts as moved. An index outside 0..4 refuses the move and leaves the list
    // unchanged.
    for (const Case &c : cases) {
        std::vector<std::string> list = five;
        EXPECT_EQ(moveEntry(list, c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(list, c.expected) << c.from << "->" << c.to;
    }
}

}  // namespace
