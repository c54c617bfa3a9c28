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

// The picture as an eighth-size grey image from djpeg; empty when it does not decode.
std::vector<uint8_t> smallGrey(const std::string &file) {
    const std::string pgm = outputOf("djpeg -grayscale -scale 1/8 -pnm '" + file + "'");
    std::istringstream in(pgm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    if (magic != "P5" || width <= 0 || height <= 0) return {};
    in.get();
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    in.read(reinterpret_cast<char *>(pixels.data()), std::streamsize(pixels.size()));
    return in ? pixels : std::vector<uint8_t>{};
}

// Fraction of pixels that differ by more than 20 grey levels.
double changed(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    if (a.size() != b.size()) return 1.0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > 20;
    return double(n) / double(a.size());
}

TEST(ZelcamOnTurnTest, ATenPageBookGivesTenDifferentPictures) {
    if (!haveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    struct Case {
        const char *model, *command;
    };
    for (const Case c : {Case{"raw", "still --on-turn --size 1024x768 --out page.jpg"},
                         Case{"uvc", "grab --on-turn --size 1024x768 --jpeg page.jpg"}}) {
        SCOPED_TRACE(c.model);
        ScratchFolder folder;
        // Quick pages: half a second still, a fifth of a second for each turn.
        const std::string table =
            folder.table(std::string("model=") + c.model + "\nbook=10\npage-time=500\nturn-time=200");
        const SplitResult run =
            zelcamSplit(std::string(c.command) + " --count 10 --still-time 150 --json", table, folder.path(""));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("page 10/10: wrote page-010.jpg"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("captured 10 pages"), std::string::npos) << run.err;
        EXPECT_NE(run.out.find("\"name\":\"page-010.jpg\""), std::string::npos) << run.out;
        std::vector<std::vector<uint8_t>> pictures;
        for (const auto &entry : fs::directory_iterator(folder.path("")))
            if (entry.path().extension() == ".jpg") pictures.push_back(smallGrey(entry.path()));
        ASSERT_EQ(pictures.size(), 10u);
        for (size_t i = 0; i < pictures.size(); ++i) {
            ASSERT_FALSE(pictures[i].empty()) << "picture " << i << " does not decode";
            for (size_t j = 0; j < i; ++j) EXPECT_GT(changed(pictures[i], pictures[j]), 0.02) << i << " and " << j;
        }
    }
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
