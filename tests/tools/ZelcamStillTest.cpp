// zelcam still as a user tries it on the simulated raw-sensor camera: the files read back
// by an independent JPEG decoder (djpeg) and by their BMP headers; the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZelcamRun.h"

namespace zel::tools::test {
namespace {

// Width and height of a JPEG file as djpeg decodes it (PPM header "P6 W H 255").
bool jpegSize(const std::string &path, int &width, int &height) {
    // djpeg's PPM output starts with "P6 width height 255". Output that is empty because djpeg
    // cannot run fails the sscanf, and the function returns false.
    const std::string ppm = outputOf("djpeg -pnm '" + path + "'");
    char magic[3] = {};
    return std::sscanf(ppm.c_str(), "%2s %d %d", magic, &width, &height) == 3 && std::string(magic) == "P6";
}

// Reads a little-endian 32-bit field. The top byte is widened to uint32_t before the shift by 24,
// so a byte of 0x80 or more does not shift into the sign bit of int.
uint32_t le32(const std::vector<char> &b, size_t at) {
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// One still picture run, named by name in the test's output.
struct StillCase {
    const char *name;
    // out is passed to --out, while file is the file that gets checked. With --count 2, out
    // page.jpg produces page-002.jpg as the second page.
    const char *out;  // --out
    std::string args;
    const char *file;  // a written file
    // The expected size is upright, so --size 1280x1024 gives a picture 1024 wide and 1280 high.
    int width, height;
    const char *progress;  // a line the user sees
};
void PrintTo(const StillCase &c, std::ostream *os) { *os << c.name; }

// dir_ is declared first, so it exists before table_ writes the device table into it.
class ZelcamStillTest : public ::testing::TestWithParam<StillCase> {
protected:
    ScratchFolder dir_;
    std::string table_ = dir_.table("model=raw\nscene=page\nfault=slow:1");
};

TEST_P(ZelcamStillTest, WritesThePicture) {
    const StillCase c = GetParam();
    const std::string path = dir_.path(c.file);
    // A BMP is checked through its header, which needs no outside program. Only JPEG cases are
    // skipped when djpeg is missing.
    const bool bmp = path.ends_with(".bmp");
    if (!bmp && !haveProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
    const Result run = zelcam("still --out '" + dir_.path(c.out) + "' " + c.args, table_);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(c.progress), std::string::npos) << run.out;
    if (bmp) {
        std::ifstream f(path, std::ios::binary);
        const std::vector<char> b{std::istreambuf_iterator<char>(f), {}};
        // BMP rows are padded to a multiple of 4 bytes. For width 480: (1440 + 3) / 4 * 4 = 1440,
        // so no padding is added.
        const uint32_t row = (uint32_t(c.width) * 3 + 3) / 4 * 4;
        // For 480 × 640: 54 + 1440 × 640 = 921654 bytes.
        ASSERT_EQ(b.size(), 54 + row * uint32_t(c.height));
        EXPECT_EQ(std::string(b.data(), 2), "BM");
        // The file size sits at offset 2, the pixel data offset at 10, width at 18, height at 22,
        // and bits per pixel in the low 16 bits at 28.
        EXPECT_EQ(le32(b, 2), b.size());
        EXPECT_EQ(le32(b, 10), 54u);
        EXPECT_EQ(le32(b, 18), uint32_t(c.width));
        EXPECT_EQ(le32(b, 22), uint32_t(c.height));
        EXPECT_EQ(le32(b, 28) & 0xFFFF, 24u);  // still pictures are 24-bit in every colour mode
        return;
    }
    int w = 0, h = 0;
    ASSERT_TRUE(jpegSize(path, w, h)) << path;
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
}

// The --page sizes match reading the value as two corners. (1100,850) and (100,50) give 1000 ×
// 800. (1000,50) and (1500,850) on a picture 1024 wide are cut at x = 1024, which gives 24 × 800.
INSTANTIATE_TEST_SUITE_P(
    Options, ZelcamStillTest,
    ::testing::Values(
        StillCase{"JpegOfTheLargestFrame", "page.jpg", "", "page.jpg", 1536, 2048, "[1/1] wrote"},
        StillCase{"BmpOfASmallerFrame", "page.bmp", "--size 1280x1024", "page.bmp", 1024, 1280, "wrote"},
        StillCase{"GreyModeBmp", "grey.bmp", "--color 3 --size 640x480", "grey.bmp", 480, 640, "wrote"},
        StillCase{"TurnedPicture", "turned.jpg", "--flip 4 --size 1280x1024", "turned.jpg", 1024, 1280, "wrote"},
        StillCase{"PageRectangle", "crop.jpg", "--page 1100,850,100,50 --quality 60", "crop.jpg", 1000, 800, "wrote"},
        StillCase{"PageClippedToThePicture", "clip.jpg", "--page 1000,50,1500,850 --size 1280x1024", "clip.jpg", 24,
                  800, "wrote"},
        StillCase{"SeriesOfTwo", "page.jpg", "--count 2 --size 640x480", "page-002.jpg", 480, 640, "[2/2] wrote"},
        StillCase{"AfterWhiteBalanceAndExposure", "auto.jpg", "--auto --size 1280x1024", "auto.jpg", 1024, 1280,
                  "exposure: step"}));

// One command line expected to fail, or to print help, with its exit status and a part of its
// output.
struct FailureCase {
    const char *name;
    std::string args;
    int status;
    const char *message;
    // When false, the table path points at a file that is never written, so no camera exists.
    bool camera = true;
};
void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
class ZelcamStillFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ZelcamStillFailureTest, SaysWhatWentWrong) {
    const FailureCase c = GetParam();
    ScratchFolder dir;
    // The table reuses the still fixture's slow fault without its page scene.
    const std::string table = c.camera ? dir.table("model=raw\nfault=slow:1") : dir.path("none.ini");
    const Result run = zelcam("still " + c.args, table);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
}

// The expected statuses are 2 for command-line errors, 1 for missing cameras, failed writes and
// sizes beyond the camera, and 0 for --help. NoSuchIndex asks for index 2 from a table of one
// camera.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ZelcamStillFailureTest,
    ::testing::Values(
        FailureCase{"NoCamera", "--out /tmp/x.jpg", 1, "no raw camera at index 1", false},
        FailureCase{"NoSuchIndex", "--index 2 --out /tmp/x.jpg", 1, "run 'zelcam list'"},
        FailureCase{"UnwritableFolder", "--size 640x480 --out /nonexistent-zelcam/x.jpg", 1, "could not write"},
        FailureCase{"UnwritableFolderBmp", "--size 640x480 --out /nonexistent-zelcam/x.bmp", 1, "could not write"},
        FailureCase{"UnknownOption", "--bogus 1", 2, "unknown option '--bogus'"},
        FailureCase{"MissingValue", "--quality", 2, "missing value"},
        FailureCase{"QualityOutOfRange", "--quality 101", 2, "bad value '101' for --quality"},
        FailureCase{"FlipOutOfRange", "--flip 9", 2, "bad value '9' for --flip"},
        FailureCase{"BadSize", "--size big", 2, "bad value 'big' for --size"},
        FailureCase{"SizeBeyondTheCamera", "--size 4096x4096 --out /tmp/x.jpg", 1, "does not take frames"},
        FailureCase{"ShortRectangle", "--page 1,2,3", 2, "bad value '1,2,3' for --page"},
        FailureCase{"PageAsBmp", "--out x.bmp --page 1,2,3,4", 2, "--page writes JPEG files"},
        FailureCase{"Help", "--help", 0, "Usage: zelcam still"}));

}  // namespace
}  // namespace zel::tools::test
