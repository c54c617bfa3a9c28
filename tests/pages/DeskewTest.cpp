#include "pages/Deskew.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/pages/DrawnDesk.h"

namespace zel::pages {
namespace {

using namespace testing;

// Mean of blue, green and red over a share of the picture.
std::array<double, 3> meanOf(const BgrImage &p, double left, double top, double right, double bottom) {
    std::array<double, 3> sum{};
    long n = 0;
    for (int y = int(top * p.height); y < int(bottom * p.height); ++y)
        for (int x = int(left * p.width); x < int(right * p.width); ++x, ++n)
            for (size_t k = 0; k < 3; ++k) sum[k] += p.pixels[(size_t(y) * p.width + x) * 3 + k];
    for (double &s : sum) s /= double(n);
    return sum;
}

// The sheet cut out of a turned or slanted desk picture comes out upright, as wide as its
// longer top or bottom edge and as high as its longer side edge less the ring of one pixel
// left out all round, whichever order the rows
// are stored in: region by region the cut-out matches the sheet itself.
TEST(Deskew, CutsThePageOutUprightAndStraight) {
    constexpr int w = 2048, h = 1536;
    const BgrImage page = sheet(860, 1140);
    struct Case {
        PageCorners corners;
        double width, height;
    };
    const Case cases[] = {{turned(w, h, 860, 1140, 12), 858, 1138},
                          {{{{700, 150}, {1560, 150}, {1480, 1290}, {620, 1290}}}, 858, 1141},
                          {{{{700, 150}, {1400, 150}, {1560, 1290}, {560, 1290}}}, 998, 1149}};
    for (const auto &[corners, width, height] : cases) {
        const BgrImage desk = onDesk(page, w, h, corners);
        for (const RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp}) {
            const std::vector<uint8_t> rows = storedRows(desk, order);
            const BgrImage out = deskew(viewOf(rows, w, h, order), corners);
            EXPECT_NEAR(out.width, width, 1);
            EXPECT_NEAR(out.height, height, 1);
            // Region by region the cut-out shows what the sheet shows there: the red heading
            // on top, the text, the picture below, and no desk at the edges.
            for (double y = 0; y < 1; y += 0.125)
                for (double x = 0; x < 1; x += 0.25) {
                    const auto want = meanOf(page, x, y, x + 0.25, y + 0.125),
                               got = meanOf(out, x, y, x + 0.25, y + 0.125);
                    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 8) << x << "," << y << " channel " << k;
                }
        }
    }
}

}  // namespace
}  // namespace zel::pages
