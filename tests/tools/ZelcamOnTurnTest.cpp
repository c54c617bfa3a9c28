// Capture on page turn: a simulated camera shows a book whose pages are turned by hand;
// zelcam stores each page once, read back by an independent decoder, and makes one document
// of them whose pages are those very files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
void tenPages(const std::string &model, const std::string &command, const ScratchFolder &folder) {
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

// The whole book in one command: each page once, cut out straight, and one document whose
// pages are the stored files, in order.
TEST(ZelcamOnTurnTest, StillMakesOneDocumentOfTheStraightPagesOfABook) {
    if (!haveProgram("djpeg") || !haveProgram("pdfimages")) GTEST_SKIP() << "djpeg or pdfimages is not installed";
    ScratchFolder folder;
    ASSERT_NO_FATAL_FAILURE(
        tenPages("raw", "still --on-turn --size 1024x768 --deskew --out page.jpg --pdf book.pdf --dpi 150", folder));
    ASSERT_TRUE(succeeds("pdfimages -j '" + folder.path("book.pdf") + "' '" + folder.path("out") + "'"));
    for (int n = 1; n <= 10; ++n) {
        char page[16], image[16];
        std::snprintf(page, sizeof page, "page-%03d.jpg", n);
        std::snprintf(image, sizeof image, "out-%03d.jpg", n - 1);
        const std::string stored = fileContents(folder.path(page));
        EXPECT_EQ(fileContents(folder.path(image)), stored) << page;
        // Cut out: the sheet without the desk around it, upright (the view is 768 x 1024).
        const std::string size = outputOf("djpeg -pnm '" + folder.path(page) + "' | head -c 20");
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(size.c_str(), "P6 %d %d", &width, &height), 2) << size;
        EXPECT_LT(width, 700) << page;
        EXPECT_GT(height, width * 5 / 4) << page;
        // The stand's resolution is in the picture too (JFIF density, dots per inch).
        ASSERT_GT(stored.size(), 16u);
        EXPECT_EQ(stored[13], 1) << page;
        EXPECT_EQ((uint8_t(stored[14]) << 8 | uint8_t(stored[15])), 150) << page;
    }
    EXPECT_FALSE(fs::exists(folder.path("out-010.jpg")));
}

TEST(ZelcamOnTurnTest, GrabCapturesEachPageOfABookOnce) {
    if (!haveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    ScratchFolder folder;
    ASSERT_NO_FATAL_FAILURE(tenPages("uvc", "grab --on-turn --size 1024x768 --jpeg page.jpg", folder));
}

// With --ocr the document can be searched: each page's number, printed at its foot, is
// found as text on that page (the pictures numbered from --start).
TEST(ZelcamOnTurnTest, TheDocumentsTextIsFoundOnItsPages) {
    if (!haveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    ScratchFolder folder;
    const std::string table = folder.table("model=uvc\nbook=2\npage-time=500\nturn-time=200");
    const SplitResult run = zelcamSplit(
        "grab --on-turn --count 2 --start 9 --still-time 150 --size 1024x768 --deskew --jpeg page.jpg --pdf book.pdf "
        "--ocr eng",
        table, folder.path(""));
    ASSERT_EQ(run.status, 0) << run.err;
    // Numbered from the start given, with the digits the last number needs.
    EXPECT_NE(run.err.find("[2/2] read "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" words on page-010.jpg"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(folder.path("page-009.jpg")));
    for (int n = 1; n <= 2; ++n) {
        // Text extraction may put the two words on lines of their own.
        const std::string text = outputOf("pdftotext -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" +
                                          folder.path("book.pdf") + "' - | tr -s ' \\n' '  '");
        EXPECT_NE(text.find("PAGE " + std::to_string(n)), std::string::npos) << text;
    }
}

TEST(ZelcamOnTurnTest, OptionsThatDoNotGoTogetherAreRefused) {
    ScratchFolder folder;
    const std::string table = folder.table("model=raw\nbook=3");
    const Result prompt = zelcam("still --on-turn --prompt", table, folder.path(""));
    EXPECT_EQ(prompt.status, 2);
    EXPECT_NE(prompt.out.find("--on-turn and --prompt"), std::string::npos) << prompt.out;
    for (const char *alone : {"grab --count 3 --jpeg page.jpg", "grab --start 7 --jpeg page.jpg"}) {
        const Result run = zelcam(alone, table, folder.path(""));
        EXPECT_EQ(run.status, 2) << alone;
        EXPECT_NE(run.out.find("--count and --start go with it"), std::string::npos) << run.out;
    }
    std::ofstream(folder.path("old.pdf")) << "an earlier document";
    const struct {
        std::string args;
        int status;
        std::string message;
    } documents[] = {
        {"still --on-turn --out page.bmp --pdf book.pdf", 2, "--pdf puts JPEG pictures"},
        {"still --on-turn --out page.jpg --ocr eng", 2, "give --pdf FILE with them"},
        {"grab --every 1 --seconds 1 --folder pages --pdf book.pdf", 2, "give it with --jpeg FILE"},
        {"still --on-turn --out page.jpg --pdf old.pdf", 1, "could not write old.pdf: the file exists"},
        {"grab --on-turn --jpeg page.jpg --pdf book.pdf --ocr ../eng", 1, "not a list of text languages"},
    };
    for (const auto &c : documents) {
        const Result run = zelcam(c.args, table, folder.path(""));
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
    }
    // Nothing was taken: each refusal came before the first picture.
    EXPECT_FALSE(fs::exists(folder.path("page-001.jpg")));
    EXPECT_FALSE(fs::exists(folder.path("page-001.bmp")));
    EXPECT_FALSE(fs::exists(folder.path("book.pdf")));
}

}  // namespace
}  // namespace zel::tools::test
