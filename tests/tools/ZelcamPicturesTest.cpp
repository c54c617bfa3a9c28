// What zelcam still's pictures show, tried as a user would on the simulated raw-sensor
// camera: the paper of the shipped demonstration's pages, the colour and flip modes on the
// quadrants card, and white balance on a calibrated camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ZelcamRun.h"
#include "tests/platform/QuadrantCard.h"

namespace zel::tools::test {
namespace {

using sim::test::RgbImage;

RgbImage readPicture(const std::string &path) {
    if (path.ends_with(".jpg")) return sim::test::decodeWith("djpeg -pnm '" + path + "'");
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    return file.size() > 54 ? sim::test::fromBmp(file.data()) : RgbImage{};
}

struct Mean {
    double red = 0, green = 0, blue = 0;
    int brightest = 0;  // of any channel
};

// Mean colour of the pixels x0..x1-1, y0..y1-1 (rows from the top).
Mean meanOf(const RgbImage &image, int x0, int y0, int x1, int y1) {
    Mean m;
    double n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t *p = image.at(x, y);
            m.red += p[0], m.green += p[1], m.blue += p[2], n += 1;
            m.brightest = std::max({m.brightest, int(p[0]), int(p[1]), int(p[2])});
        }
    m.red /= n, m.green /= n, m.blue /= n;
    return m;
}

// Paper as the camera library's white balance means it: red 5 above green, blue 28 below,
// each within 16; green below saturation.
void expectBalancedPaper(const Mean &paper, const std::string &what) {
    EXPECT_NEAR(paper.red - 5, paper.green, 16) << what << ": paper " << paper.red << "/" << paper.green << "/" << paper.blue;
    EXPECT_NEAR(paper.blue + 28, paper.green, 16) << what << ": paper " << paper.red << "/" << paper.green << "/" << paper.blue;
    EXPECT_LT(paper.brightest, 255) << what << ": the paper is clipped";
    EXPECT_GT(paper.green, 120) << what << ": the paper is dark";
}

// The simulated page lies at 0.10..0.90 of the view's width and 0.04..0.96 of its height;
// its left margin, 0.11..0.15 across, is blank paper from top to bottom.
Mean leftMargin(const RgbImage &image, int left = 0, int top = 0, int viewWidth = 2048, int viewHeight = 1536) {
    return meanOf(image, viewWidth * 11 / 100 - left, viewHeight * 20 / 100 - top, viewWidth * 15 / 100 - left,
                  viewHeight * 90 / 100 - top);
}

// The README's run command on the shipped device table in a fresh folder: the page
// rectangle holds the whole page with a thin edge of desk around it, and the paper is
// balanced without any calibration or automatic step.
TEST(ZelcamPicturesTest, DemonstrationPagesFrameTheBalancedPage) {
    if (!haveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    ScratchFolder dir;
    const std::string page = dir.path("page.jpg");
    const Result run = zelcam("still --out '" + page + "' --page 192,48,1856,1488",
                              ZEL_SOURCE_DIR "/share/demo-devices.ini", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.out;
    const RgbImage image = readPicture(page);
    ASSERT_EQ(image.width, 1664);
    ASSERT_EQ(image.height, 1440);
    expectBalancedPaper(leftMargin(image, 192, 48), "first page");
    // Desk (dark brown) along every edge, paper a little further in.
    const auto desk = [&](int x0, int y0, int x1, int y1) { return meanOf(image, x0, y0, x1, y1).green < 100; };
    const auto paper = [&](int x0, int y0, int x1, int y1) { return meanOf(image, x0, y0, x1, y1).green > 120; };
    EXPECT_TRUE(desk(0, 300, 6, 1100) && paper(20, 300, 26, 1100)) << "left edge";
    EXPECT_TRUE(desk(1658, 300, 1664, 1100) && paper(1638, 300, 1644, 1100)) << "right edge";
    EXPECT_TRUE(desk(300, 0, 1300, 6) && paper(300, 20, 1300, 26)) << "top edge";
    EXPECT_TRUE(desk(300, 1434, 1300, 1440) && paper(300, 1414, 1300, 1420)) << "bottom edge";
}

// White balance on a calibrated camera reaches the same target as on an uncalibrated one:
// the shading gains, measured on a white sheet, also even out the colours of that light.
TEST(ZelcamPicturesTest, WhiteBalanceOfACalibratedCamera) {
    ScratchFolder dir;
    const std::string folder = dir.path("");
    const Result before = zelcam("still --auto --out uncalibrated.bmp", dir.table("model=raw\nscene=page"), folder);
    ASSERT_EQ(before.status, 0) << before.out;
    expectBalancedPaper(leftMargin(readPicture(dir.path("uncalibrated.bmp"))), "uncalibrated");

    ASSERT_EQ(zelcam("calibrate pixels", dir.table("model=raw\nscene=dark"), folder).status, 0);
    const Result shading = zelcam("calibrate shading", dir.table("model=raw\nscene=white"), folder);
    ASSERT_EQ(shading.status, 0) << shading.out;
    const Result after = zelcam("still --auto --out calibrated.bmp", dir.table("model=raw\nscene=page"), folder);
    ASSERT_EQ(after.status, 0) << after.out;
    const RgbImage image = readPicture(dir.path("calibrated.bmp"));
    expectBalancedPaper(leftMargin(image), "calibrated");
    // Shading evens out the lamp: the paper's left and right margins read alike.
    const Mean right = meanOf(image, 2048 * 85 / 100, 300, 2048 * 89 / 100, 1380);
    EXPECT_NEAR(right.green, leftMargin(image).green, 12);
}

// --size chooses the picture's size; the raw sensor reads a centred window: half its largest
// size shows the whole view 2:1 sub-sampled, as a scaling camera would, a larger size the
// middle of the view at full detail.
TEST(ZelcamPicturesTest, SizeReadsACentredWindow) {
    ScratchFolder dir;
    const std::string table = dir.table("model=raw\nscene=quadrants\nlight=even\nnoise=0");
    const struct {
        const char *size;
        sim::test::Framing framing;
    } cases[] = {{"1024x768", {1024, 768, 0, 0, 0}}, {"1280x1024", {2048, 1536, 0, 384, 256}}};
    for (const auto &c : cases) {
        const std::string file = dir.path(std::string(c.size) + ".bmp");
        const Result run = zelcam("still --size " + std::string(c.size) + " --out '" + file + "'", table);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(sim::test::compareWithCard(readPicture(file), c.framing, -1), "") << c.size;
    }
}

// The preview is saved as what its name says or not at all.
TEST(ZelcamPicturesTest, PreviewSavesBmpFilesOnly) {
    ScratchFolder dir;
    const Result run = zelcam("preview --seconds 0 --out '" + dir.path("shot.png") + "'", dir.table("model=uvc"));
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("--out writes a BMP file"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir.path("shot.png")));
}

// Colour and flip modes change the picture as they say, through the JPEG still call that
// takes them and through the BMP one that uses the camera's own modes.
struct ModeCase {
    const char *args, *file;
    enum Expect { Card, Turned, Grey, Mosaic } expect;
    bool mirrored = false, upsideDown = false;  // undone before the picture is checked
};
void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.args << " " << c.file; }
class ZelcamStillModesTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ZelcamStillModesTest, PictureShowsTheMode) {
    const ModeCase c = GetParam();
    if (std::string(c.file).ends_with(".jpg") && !haveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    ScratchFolder dir;
    const Result run = zelcam(std::string("still ") + c.args + " --out '" + dir.path(c.file) + "'",
                              dir.table("model=raw\nscene=quadrants\nlight=even\nnoise=0"));
    ASSERT_EQ(run.status, 0) << run.out;
    const RgbImage picture = readPicture(dir.path(c.file));
    ASSERT_EQ(picture.width, 2048);
    ASSERT_EQ(picture.height, 1536);
    RgbImage image = picture;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            std::copy_n(picture.at(c.mirrored ? image.width - 1 - x : x, c.upsideDown ? image.height - 1 - y : y), 3,
                        image.rgb.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 3);
    const auto quadrant = [&](int qx, int qy) {
        return meanOf(image, 2048 * (2 * qx + 1) / 4 - 100, 1536 * (2 * qy + 1) / 4 - 100,
                      2048 * (2 * qx + 1) / 4 + 100, 1536 * (2 * qy + 1) / 4 + 100);
    };
    const auto greyEverywhere = [&] {
        for (size_t i = 0; i < image.rgb.size(); i += 3)
            if (std::abs(image.rgb[i] - image.rgb[i + 1]) > 3 || std::abs(image.rgb[i + 1] - image.rgb[i + 2]) > 3)
                return false;
        return true;
    };
    switch (c.expect) {
    case ModeCase::Card: EXPECT_EQ(sim::test::compareWithCard(image, {2048, 1536, 0, 0, 0}, -1), ""); break;
    case ModeCase::Turned: EXPECT_EQ(sim::test::compareWithCard(image, {2048, 1536, 2, 0, 0}, -1), ""); break;
    case ModeCase::Grey: {
        EXPECT_TRUE(greyEverywhere());
        // Luma of the card's colours: white, then green, red, blue.
        const double red = quadrant(0, 0).green, green = quadrant(1, 0).green, blue = quadrant(0, 1).green,
                     white = quadrant(1, 1).green;
        EXPECT_GT(white, green + 40);
        EXPECT_GT(green, red + 20);
        EXPECT_GT(red, blue + 20);
        break;
    }
    case ModeCase::Mosaic: {
        EXPECT_TRUE(greyEverywhere());
        // In the red quadrant the red sites (even rows, even columns) read far above their
        // green and blue neighbours.
        const uint8_t *site = image.at(400, 400);
        EXPECT_GT(site[0], image.at(401, 400)[0] + 100);
        EXPECT_GT(site[0], image.at(401, 401)[0] + 100);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ZelcamStillModesTest,
    ::testing::Values(ModeCase{"--color 0", "colour.jpg", ModeCase::Card},
                      ModeCase{"--flip 1", "mirrored.jpg", ModeCase::Card, true},
                      ModeCase{"--flip 2", "upside-down.jpg", ModeCase::Card, false, true},
                      ModeCase{"--flip 3", "turned.jpg", ModeCase::Turned},
                      ModeCase{"--flip 3", "turned.bmp", ModeCase::Turned},
                      ModeCase{"--color 2", "grey.jpg", ModeCase::Grey},
                      ModeCase{"--color 3", "grey.bmp", ModeCase::Grey},
                      ModeCase{"--color 3 --flip 1", "grey-mirrored.jpg", ModeCase::Grey, true},
                      ModeCase{"--color 4", "mosaic.bmp", ModeCase::Mosaic}));

}  // namespace
}  // namespace zel::tools::test
