// What zelcam still's pictures show, tried as a user would on the simulated raw-sensor
// camera: the paper of the shipped demonstration's pages, the colour and flip modes on the
// quadrants card, and white balance on a calibrated camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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
    EXPECT_NEAR(paper.red - 5, paper.green, 16)
        << what << ": paper " << paper.red << "/" << paper.green << "/" << paper.blue;
    EXPECT_NEAR(paper.blue + 28, paper.green, 16)
        << what << ": paper " << paper.red << "/" << paper.green << "/" << paper.blue;
    EXPECT_LT(paper.brightest, 255) << what << ": the paper is clipped";
    EXPECT_GT(paper.green, 120) << what << ": the paper is dark";
}

// The simulated page lies at 0.07..0.93 of the upright view's width and 0.05..0.95 of its
// height (1536 x 2048 pixels at the largest frame); its left margin, 0.08..0.13 across, is
// blank paper from top to bottom.
Mean leftMargin(const RgbImage &image, int left = 0, int top = 0) {
    return meanOf(image, 1536 * 8 / 100 - left, 2048 * 15 / 100 - top, 1536 * 13 / 100 - left, 2048 * 90 / 100 - top);
}

// The README's run command on the shipped device table in a fresh folder: the page upright,
// the page rectangle holding the whole page with a thin edge of desk around it, and the
// paper balanced without any calibration or automatic step.
TEST(ZelcamPicturesTest, DemonstrationPagesFrameTheBalancedPage) {
    if (!haveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    ScratchFolder dir;
    const std::string page = dir.path("page.jpg");
    const Result run = zelcam("still --out '" + page + "' --page 96,92,1440,1960",
                              ZEL_SOURCE_DIR "/share/demo-devices.ini", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.out;
    const RgbImage image = readPicture(page);
    ASSERT_EQ(image.width, 1344);
    ASSERT_EQ(image.height, 1868);
    expectBalancedPaper(leftMargin(image, 96, 92), "first page");
    // Desk (dark brown) along every edge, paper a little further in.
    const auto desk = [&](int x0, int y0, int x1, int y1) { return meanOf(image, x0, y0, x1, y1).green < 100; };
    const auto paper = [&](int x0, int y0, int x1, int y1) { return meanOf(image, x0, y0, x1, y1).green > 120; };
    EXPECT_TRUE(desk(0, 300, 6, 1500) && paper(20, 300, 26, 1500)) << "left edge";
    EXPECT_TRUE(desk(1338, 300, 1344, 1500) && paper(1310, 300, 1316, 1500)) << "right edge";
    EXPECT_TRUE(desk(300, 0, 1000, 6) && paper(300, 20, 1000, 26)) << "top edge";
    EXPECT_TRUE(desk(300, 1862, 1000, 1868) && paper(300, 1834, 1000, 1840)) << "bottom edge";
    // The red heading near the top: the page is upright.
    const Mean heading = meanOf(image, 215 - 96, 184 - 92, 600 - 96, 233 - 92);
    EXPECT_GT(heading.red, heading.blue + 20);
}

// A calibrated camera gives white paper, not a colour cast: the shading table, measured on a
// white sheet at balanced gains, evens out that sheet's light and colours to neutral white, and
// white balance on the uncorrected picture keeps the gains it was measured at, so the two
// corrections never add up (paper on an uncalibrated camera is as white balance aims).
TEST(ZelcamPicturesTest, WhiteBalanceOfACalibratedCamera) {
    ScratchFolder dir;
    const std::string folder = dir.path("");
    const Result before = zelcam("still --auto --out uncalibrated.bmp", dir.table("model=raw\nscene=page"), folder);
    ASSERT_EQ(before.status, 0) << before.out;
    expectBalancedPaper(leftMargin(readPicture(dir.path("uncalibrated.bmp"))), "uncalibrated");

    ASSERT_EQ(zelcam("calibrate pixels", dir.table("model=raw\nscene=dark"), folder).status, 0);
    // Under the warm lamp, where the gains have most to correct.
    const Result shading = zelcam("calibrate shading", dir.table("model=raw\nscene=white\nlamp=warm"), folder);
    ASSERT_EQ(shading.status, 0) << shading.out;
    const Result after =
        zelcam("still --auto --out calibrated.bmp", dir.table("model=raw\nscene=page\nlamp=warm"), folder);
    ASSERT_EQ(after.status, 0) << after.out;
    const RgbImage image = readPicture(dir.path("calibrated.bmp"));
    const Mean paper = leftMargin(image);
    EXPECT_NEAR(paper.red, paper.green, 12)
        << "calibrated: paper " << paper.red << "/" << paper.green << "/" << paper.blue;
    EXPECT_NEAR(paper.blue, paper.green, 12)
        << "calibrated: paper " << paper.red << "/" << paper.green << "/" << paper.blue;
    EXPECT_LT(paper.brightest, 255) << "calibrated: the paper is clipped";
    EXPECT_GT(paper.green, 120) << "calibrated: the paper is dark";
    // Shading evens out the lamp: the paper's left and right margins read alike.
    const Mean right = meanOf(image, 1536 * 87 / 100, 2048 * 15 / 100, 1536 * 92 / 100, 2048 * 90 / 100);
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
    } cases[] = {{"1024x768", {768, 1024, 0, 0, 0}}, {"1280x1024", {1536, 2048, 0, 256, 384}}};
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
// takes them and through the BMP one that uses the camera's own modes. Upright (flip 5, the
// default) the card shows as it lies; flip 0 shows it as the sensor sees it, turned a quarter
// turn clockwise, and flips 1, 2, 3 mirror and turn that.
struct ModeCase {
    const char *args, *file;
    enum Expect { Card, Grey, Mosaic } expect;
    int turns = 0;                              // of the card in the (undone) picture
    bool mirrored = false, upsideDown = false;  // undone before the picture is checked
};
void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.args << " " << c.file; }
class ZelcamStillModesTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ZelcamStillModesTest, PictureShowsTheMode) {
    const ModeCase c = GetParam();
    if (std::string(c.file).ends_with(".jpg") && !haveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    ScratchFolder dir;
    const std::string table = dir.table("model=raw\nscene=quadrants\nlight=even\nnoise=0");
    const Result run = zelcam(std::string("still ") + c.args + " --out '" + dir.path(c.file) + "'", table);
    ASSERT_EQ(run.status, 0) << run.out;
    const RgbImage picture = readPicture(dir.path(c.file));
    const bool turned = c.turns % 2 == 1;
    ASSERT_EQ(picture.width, turned ? 2048 : 1536);
    ASSERT_EQ(picture.height, turned ? 1536 : 2048);
    RgbImage image = picture;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            std::copy_n(picture.at(c.mirrored ? image.width - 1 - x : x, c.upsideDown ? image.height - 1 - y : y), 3,
                        image.rgb.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 3);
    const auto greyEverywhere = [&] {
        for (size_t i = 0; i < image.rgb.size(); i += 3)
            if (std::abs(image.rgb[i] - image.rgb[i + 1]) > 3 || std::abs(image.rgb[i + 1] - image.rgb[i + 2]) > 3)
                return false;
        return true;
    };
    switch (c.expect) {
    case ModeCase::Card:
        EXPECT_EQ(sim::test::compareWithCard(image, {image.width, image.height, c.turns, 0, 0}, -1), "");
        break;
    case ModeCase::Grey: {
        EXPECT_TRUE(greyEverywhere());
        // The luma of the colour picture of the same modes.
        const std::string colourArgs = std::regex_replace(c.args, std::regex("--color [0-9]"), "--color 0");
        ASSERT_EQ(zelcam("still " + colourArgs + " --out '" + dir.path("colour.bmp") + "'", table).status, 0);
        const RgbImage colour = readPicture(dir.path("colour.bmp"));
        int wrong = 0;
        for (int y = 0; y < picture.height; y += 7)
            for (int x = 0; x < picture.width; x += 7) {
                const uint8_t *p = colour.at(x, y);
                wrong += std::abs(picture.at(x, y)[1] - ((306 * p[0] + 601 * p[1] + 117 * p[2]) >> 10)) > 3;
            }
        EXPECT_EQ(wrong, 0);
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

INSTANTIATE_TEST_SUITE_P(Modes, ZelcamStillModesTest,
                         ::testing::Values(ModeCase{"--color 0", "upright.jpg", ModeCase::Card},
                                           ModeCase{"--flip 0", "sensor.jpg", ModeCase::Card, 1},
                                           ModeCase{"--flip 1", "mirrored.jpg", ModeCase::Card, 1, true},
                                           ModeCase{"--flip 2", "upside-down.jpg", ModeCase::Card, 1, false, true},
                                           ModeCase{"--flip 3", "turned.jpg", ModeCase::Card, 3},
                                           ModeCase{"--flip 3", "turned.bmp", ModeCase::Card, 3},
                                           ModeCase{"--flip 4", "clockwise.jpg", ModeCase::Card, 2},
                                           ModeCase{"--color 2", "grey.bmp", ModeCase::Grey},
                                           ModeCase{"--color 3 --flip 1", "grey-mirrored.bmp", ModeCase::Grey, 1},
                                           ModeCase{"--color 4", "mosaic.bmp", ModeCase::Mosaic}));

}  // namespace
}  // namespace zel::tools::test
