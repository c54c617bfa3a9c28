/*
 * Runs findPage over drawn desk pictures, each stored in both row orders. It expects the page's
 * four corners within 1 % of the picture size, or nothing when no page-sized sheet lies fully in
 * view. The pictures come from DrawnDesk: a simulated scene under even and uneven light, a sheet
 * placed at given corners on a desk, and plain fills. storedRows lays the pixels out in the chosen
 * order, and viewOf wraps them with that order for findPage to read.
 */
#include "pages/PageFinder.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/pages/DrawnDesk.h"

namespace zel::pages {
namespace {

using namespace testing;

// Each picture is tried in both orders, so the result must not depend on how rows are stored.
constexpr RowOrder kOrders[] = {RowOrder::TopDown, RowOrder::BottomUp};

const char *name(RowOrder order) { return order == RowOrder::TopDown ? "top-down" : "bottom-up"; }

// Every corner within 1 % of the picture's width across and of its height down.
void expectNear(const PageCorners &found, const PageCorners &truth, int width, int height, const std::string &what) {
    for (size_t i = 0; i < 4; ++i) {
        // With w = 1536 the tolerance is 15.36 pixels across; with h = 2048 it is 20.48 pixels
        // down.
        EXPECT_NEAR(found[i].x, truth[i].x, 0.01 * width) << what << ", corner " << i;
        EXPECT_NEAR(found[i].y, truth[i].y, 0.01 * height) << what << ", corner " << i;
    }
}

TEST(PageFinder, FindsTheSimulatedScenesPageInEitherRowOrder) {
    constexpr int w = 1536, h = 2048;
    for (const bool even : {true, false}) {
        const BgrImage scene = simulatedScene(w, h, even);
        for (const RowOrder order : kOrders) {
            const std::vector<uint8_t> rows = storedRows(scene, order);
            const auto found = findPage(viewOf(rows, w, h, order));
            const std::string what = std::string(name(order)) + (even ? ", even light" : ", uneven light");
            ASSERT_TRUE(found) << what;
            expectNear(*found, simulatedSceneCorners(w, h), w, h, what);
        }
    }
}

TEST(PageFinder, FindsTurnedAndSlantedPages) {
    constexpr int w = 2048, h = 1536;
    const BgrImage page = sheet(860, 1140);
    struct Case {
        const char *what;
        PageCorners corners;
    };
    std::vector<Case> cases;
    // Turns from 0 to 15 degrees one way and 15 the other.
    for (const double degrees : {0.0, 5.0, 10.0, 15.0, -15.0})
        cases.push_back({"turned", turned(w, h, 1000, 1330, degrees)});
    // Seen from the side: the far edge shorter, and a page seen from a corner.
    cases.push_back({"in perspective", {{{700, 150}, {1350, 150}, {1550, 1400}, {500, 1400}}}});
    cases.push_back({"in perspective from a corner", {{{560, 240}, {1420, 120}, {1500, 1330}, {610, 1440}}}});
    for (const Case &c : cases) {
        const BgrImage desk = onDesk(page, w, h, c.corners);
        for (const RowOrder order : kOrders) {
            const std::vector<uint8_t> rows = storedRows(desk, order);
            const auto found = findPage(viewOf(rows, w, h, order));
            // The first corner's x tells apart the turned cases in failure messages, since they
            // share a name.
            const std::string what = std::string(c.what) + " " + std::to_string(c.corners[0].x) + ", " + name(order);
            ASSERT_TRUE(found) << what;
            expectNear(*found, c.corners, w, h, what);
        }
    }
}

TEST(PageFinder, TellsNoPageOnAnEmptyDeskOrAWhiteSheetFillingTheView) {
    constexpr int w = 1024, h = 768;
    struct Case {
        const char *what;
        BgrImage picture;
    };
    // A sheet whose corners lie outside the picture and a 60 by 80 scrap must give no page, just
    // like pictures holding no sheet at all.
    const Case cases[] = {
        {"all white", plain(w, h, 205, 207, 207)},
        {"empty desk", plain(w, h, 40, 70, 110)},
        {"black", plain(w, h, 2, 2, 2)},
        {"a sheet beyond the view",
         onDesk(sheet(600, 800), w, h, {{{-20, -30}, {w + 20, -30}, {w + 20, h + 30}, {-20, h + 30}}})},
        {"a scrap too small for a page", onDesk(sheet(60, 80), w, h, turned(w, h, 60, 80, 0))},
    };
    for (const Case &c : cases)
        for (const RowOrder order : kOrders) {
            const std::vector<uint8_t> rows = storedRows(c.picture, order);
            EXPECT_FALSE(findPage(viewOf(rows, w, h, order))) << c.what << ", " << name(order);
        }
    // A default view holds no picture and must also give no page.
    EXPECT_FALSE(findPage(BgrView{})) << "no picture";
}

}  // namespace
}  // namespace zel::pages
