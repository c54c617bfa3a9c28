// Capture on page turn: a simulated camera shows a book whose pages are turned by hand;
// zelcam stores each page once, read back by an independent decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZelcamRun.h"

namespace zel::tools::test {
namespace {

namespace fs = std::filesystem;

// The picture at an eighth of its size from djpeg: grey levels, and the fraction of skin
// (a hand) in it. Empty grey when it does not decode.
struct Small {
    std::vector<uint8_t> grey;
    double skin = 0;
};
Small smallPicture(const std::string &file) {
    const std::string ppm = outputOf("djpeg -scale 1/8 -pnm '" + file + "'");
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    if (magic != "P6" || width <= 0 || height <= 0) return {};
    in.get();
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    in.read(reinterpret_cast<char *>(rgb.data()), std::streamsize(rgb.size()));
    if (!in) return {};
    Small small;
    size_t skin = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        small.grey.push_back(uint8_t((r + g + b) / 3));
        // The hand is pale red-brown: bright, green and blue well below red.
        skin += r > 120 && g > r * 55 / 100 && g < r * 82 / 100 && b > r * 40 / 100 && b < r * 72 / 100;
    }
    small.skin = double(skin) / double(small.grey.size());
    return small;
}

// Fraction of pixels that differ by more than 20 grey levels.
double changed(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    if (a.size() != b.size()) return 1.0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > 20;
    return double(n) / double(a.size());
}

// A ten-page book under a camera of the model, captured by the command: ten clean pages,
// each a different one. Quick pages (half a second still, a fifth of a second for each
// turn) keep the run short.
void tenPages(const std::string &model, const std::string &command) {
    ScratchFolder folder;
    const std::string table = folder.table("model=" + model + "\nbook=10\npage-time=500\nturn-time=200");
    const SplitResult run = zelcamSplit(command + " --count 10 --still-time 150 --json", table, folder.path(""));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("page 10/10: wrote page-010.jpg"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("captured 10 pages"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"name\":\"page-010.jpg\""), std::string::npos) << run.out;
    std::vector<Small> pictures;
    for (const auto &entry : fs::directory_iterator(folder.path("")))
        if (entry.path().extension() == ".jpg") pictures.push_back(smallPicture(entry.path()));
    ASSERT_EQ(pictures.size(), 10u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        ASSERT_FALSE(pictures[i].grey.empty()) << "picture " << i << " does not decode";
        EXPECT_LT(pictures[i].skin, 0.012) << "a hand in picture " << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(changed(pictures[i].grey, pictures[j].grey), 0.02) << i << " and " << j;
    }
}

TEST(ZelcamOnTurnTest, StillCapturesEachPageOfABookOnce) {
    if (!haveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    tenPages("raw", "still --on-turn --size 1024x768 --out page.jpg");
}

TEST(ZelcamOnTurnTest, GrabCapturesEachPageOfABookOnce) {
    if (!haveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    tenPages("uvc", "grab --on-turn --size 1024x768 --jpeg page.jpg");
}

TEST(ZelcamOnTurnTest, OptionsThatDoNotGoTogetherAreRefused) {
    ScratchFolder folder;
    const std::string table = folder.table("model=raw\nbook=3");
    const Result prompt = zelcam("still --on-turn --prompt", table, folder.path(""));
    EXPECT_EQ(prompt.status, 2);
    EXPECT_NE(prompt.out.find("--on-turn and --prompt"), std::string::npos) << prompt.out;
    const Result count = zelcam("grab --count 3 --jpeg page.jpg", table, folder.path(""));
    EXPECT_EQ(count.status, 2);
    EXPECT_FALSE(fs::exists(folder.path("page-001.jpg")));
}

}  // namespace
}  // namespace zel::tools::test
