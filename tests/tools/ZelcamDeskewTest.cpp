// still --deskew and grab --deskew on the simulated cameras: the page of the page scene cut
// out upright and without desk, and the whole picture with a warning on an empty desk.
#include <gtest/gtest.h>

#include <string>

#include "ZelcamRun.h"
#include "tests/platform/QuadrantCard.h"

namespace zel::tools::test {
namespace {

using sim::test::RgbImage;

RgbImage decoded(const std::string &path) {
    return sim::test::decodeWith(path.ends_with(".bmp")
                                     ? "ffmpeg -loglevel error -i '" + path + "' -f image2pipe -c:v ppm -"
                                     : "djpeg -pnm '" + path + "'");
}

// Mean blue of the outermost three pixels all round: paper is bright in blue, the brown
// desk is not.
double borderBlue(const RgbImage &p) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (x < 3 || y < 3 || x >= p.width - 3 || y >= p.height - 3) sum += p.at(x, y)[2], ++n;
    return sum / double(n);
}

int redPixels(const RgbImage &p, double top, double bottom) {
    int n = 0;
    for (int y = int(top * p.height); y < int(bottom * p.height); ++y)
        for (int x = 0; x < p.width; ++x) n += p.at(x, y)[0] > p.at(x, y)[1] + 60;
    return n;
}

TEST(ZelcamDeskew, StoresThePageCutOutOfTheSimulatedScene) {
    // The page lies at 0.07..0.93 of the upright 1536 x 2048 view's width, 0.05..0.95 of its height.
    struct Case {
        const char *model, *command;
    };
    for (const Case c : {Case{"raw", "still --deskew --out page.jpg"}, Case{"uvc", "grab --deskew --bmp page.bmp"},
                         Case{"uvc", "grab --deskew --jpeg page.jpg"}}) {
        ScratchFolder folder;
        const Result run =
            zelcam(c.command, folder.table(std::string("model=") + c.model + "\nscene=page"), folder.path(""));
        ASSERT_EQ(run.status, 0) << c.command << ": " << run.out;
        const std::string file = std::string(c.command).ends_with(".bmp") ? "page.bmp" : "page.jpg";
        const RgbImage page = decoded(folder.path(file));
        ASSERT_GT(page.width, 0) << c.command;
        EXPECT_NEAR(page.width, 0.86 * 1536, 0.01 * 1536) << c.command;
        EXPECT_NEAR(page.height, 0.90 * 2048, 0.01 * 2048) << c.command;
        EXPECT_GT(borderBlue(page), 100) << c.command << ": desk at the edges";
        // Upright: the red heading in its band near the top (0.044..0.071 of the page's
        // height), nothing red in the band as far from the bottom.
        EXPECT_GT(redPixels(page, 0.044, 0.071), 500) << c.command;
        EXPECT_EQ(redPixels(page, 0.929, 0.956), 0) << c.command;
    }
}

TEST(ZelcamDeskew, KeepsTheWholePictureWithAWarningWhenThereIsNoPage) {
    ScratchFolder folder;
    const Result run = zelcam("still --deskew --out page.jpg", folder.table("model=raw\nscene=white"), folder.path(""));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("zelcam still: no page found on the desk in page.jpg; storing the whole picture"),
              std::string::npos)
        << run.out;
    const RgbImage whole = decoded(folder.path("page.jpg"));
    EXPECT_EQ(whole.width, 1536);
    EXPECT_EQ(whole.height, 2048);
}

}  // namespace
}  // namespace zel::tools::test
