// zelcam grab on a simulated UVC camera, tried as a user would: the stored files are read
// back by their headers and, for JPEG, by djpeg.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>

#include "ZelcamRun.h"
#include "tests/platform/QuadrantCard.h"

namespace {

using zel::tools::test::Result;
using zel::tools::test::zelcam;
namespace fs = std::filesystem;

// Gives each test its own scratch folder and a device table with a simulated UVC camera and
// noise=0; some tests overwrite that table file to add keys.
class ZelcamGrabTest : public ::testing::Test {
protected:
    std::string path(const std::string &name) const { return folder_.path(name); }

    // Width and height from a BMP header, or from djpeg's PNM output for a JPEG.
    static std::pair<int, int> pictureSize(const std::string &file) {
        // A BMP's width and height are little-endian 32-bit values at offsets 18 and 22, so 26
        // header bytes are enough.
        if (file.ends_with(".bmp")) {
            std::ifstream in(file, std::ios::binary);
            unsigned char h[26] = {};
            in.read(reinterpret_cast<char *>(h), sizeof h);
            // The bytes E0 01 00 00 give 0x1E0 = 480.
            const auto i32 = [&](int o) { return int(h[o] | h[o + 1] << 8 | h[o + 2] << 16 | h[o + 3] << 24); };
            return {i32(18), i32(22)};
        }
        // stderr is discarded so that only the PNM stream reaches the pipe.
        FILE *pipe = popen(("djpeg -pnm '" + file + "' 2>/dev/null").c_str(), "r");
        int width = 0, height = 0;
        if (pipe) {
            // A header that does not parse gives 0x0, which never matches an expected size.
            if (std::fscanf(pipe, "P6 %d %d", &width, &height) != 2) width = height = 0;
            char buffer[65536];
            // The rest of the PNM data is read and dropped before pclose, so djpeg is not cut off
            // while writing to a closed pipe.
            while (std::fread(buffer, 1, sizeof buffer, pipe) > 0) {}
            pclose(pipe);
        }
        return {width, height};
    }

    // Must stay first: dir_ and table_ are initialised from it, and members initialise in
    // declaration order.
    zel::tools::test::ScratchFolder folder_;
    fs::path dir_ = folder_.path("");
    std::string table_ = folder_.table("model=uvc\nnoise=0");
};

TEST_F(ZelcamGrabTest, StoresWholeFramesAndSelectionsTurnedAsAsked) {
    // JPEG sizes are read through djpeg, so without it the test cannot check them.
    if (std::system("command -v djpeg >/dev/null") != 0) GTEST_SKIP() << "djpeg is not installed";
    struct Case {
        const char *args, *file;
        int width, height;
    } cases[] = {
        // Upright, the camera on its stand gives portrait pictures.
        {"--size 640x480", "whole.bmp", 480, 640},
        {"--size 640x480 --turns 1", "turned.jpg", 640, 480},
        {"--size 640x480 --area 100,100,300,200", "area.bmp", 300, 200},
        {"--size 640x480 --area 100,100,300,200 --turns 2", "area.jpg", 300, 200},
        // A box reaching past the picture is clipped to it.
        {"--size 640x480 --area 300,500,300,200", "clipped.bmp", 180, 140},
    };
    // Clipping example: the upright 640x480 picture is 480 wide and 640 high, so area
    // 300,500,300,200 spans x 300..600 cut to 480 (180) and y 500..700 cut to 640 (140).
    for (const Case &c : cases) {
        const std::string file = path(c.file), kind = std::string(c.file).ends_with(".bmp") ? "--bmp" : "--jpeg";
        const Result run =
            zelcam(std::string("grab ") + c.args + " " + kind + " '" + file + "'", table_, dir_.string());
        EXPECT_EQ(run.status, 0) << c.args << "\n" << run.out;
        EXPECT_EQ(pictureSize(file), std::pair(c.width, c.height)) << c.args;
        if (kind == "--bmp") {
            // 54 header bytes plus 3 per pixel, e.g. 54 + 3 x 480 x 640 = 921654. All widths here
            // are multiples of 4, so rows need no padding.
            EXPECT_EQ(fs::file_size(file), 54u + 3u * c.width * c.height) << c.args;
        }
    }
    // JPEG grabs leave no temporary BMP behind.
    EXPECT_FALSE(fs::exists(dir_ / "tmp.bmp"));
}

// The stored pictures show the camera's picture: the quadrants card upright, turned further
// and cut out as asked; 318 pixels wide leaves padded BMP rows.
TEST_F(ZelcamGrabTest, StoredPicturesShowTheCard) {
    using namespace zel::sim::test;
    if (std::system("command -v djpeg >/dev/null") != 0) GTEST_SKIP() << "djpeg is not installed";
    // Rewrites the fixture's table so the camera shows the quadrants card under even light, which
    // compareWithCard checks against.
    std::ofstream(table_) << "[cam]\nmodel=uvc\nnoise=0\nscene=quadrants\nlight=even\n";
    struct Case {
        const char *args, *file;
        Framing framing;
    } cases[] = {
        {"--size 318x238", "whole.bmp", {238, 318, 0, 0, 0}},
        {"--size 318x238 --turns 1", "turned.bmp", {318, 238, 1, 0, 0}},
        {"--size 640x480 --turns 3", "turned.jpg", {640, 480, 3, 0, 0}},
        {"--size 640x480 --area 101,60,301,240", "area.bmp", {480, 640, 0, 101, 60}},
        {"--size 640x480 --area 101,60,301,240 --turns 2", "area.jpg", {480, 640, 2, 101, 60}},
    };
    for (const Case &c : cases) {
        const std::string file = path(c.file);
        const bool bmp = file.ends_with(".bmp");
        const Result run = zelcam(std::string("grab ") + c.args + (bmp ? " --bmp '" : " --jpeg '") + file + "'", table_,
                                  dir_.string());
        ASSERT_EQ(run.status, 0) << c.args << "\n" << run.out;
        RgbImage picture;
        if (bmp) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // The BMP bytes are decoded directly. Widths of 238 and 318 give 714 and 954 bytes of
            // pixels per row, padded to 716 and 956, so fromBmp must skip the padding.
            picture = fromBmp(bytes.data());
        } else {
            picture = decodeWith("djpeg -pnm '" + file + "'");
        }
        // An empty string means the picture matched the framing. JPEG, being lossy, gets the
        // larger last argument.
        EXPECT_EQ(compareWithCard(picture, c.framing, bmp ? 6 : 20), "") << c.args;
    }
}

// At one picture a second for two seconds, at least one file must appear, and each name must be
// XXXX, then 20 and twelve more digits, then .jpg.
TEST_F(ZelcamGrabTest, TimedCaptureNamesPicturesByTheSecond) {
    const Result run =
        zelcam("grab --size 640x480 --every 1 --seconds 2 --folder '" + path("pages") + "'", table_, dir_.string());
    EXPECT_EQ(run.status, 0) << run.out;
    int pictures = 0;
    for (const auto &entry : fs::directory_iterator(dir_ / "pages")) {
        EXPECT_TRUE(std::regex_match(entry.path().filename().string(), std::regex("XXXX20[0-9]{12}\\.jpg")))
            << entry.path();
        ++pictures;
    }
    EXPECT_GE(pictures, 1);
}

TEST_F(ZelcamGrabTest, ButtonCaptureStoresAPicturePerPress) {
    // The button key makes the simulated camera report a press. Only the first file in the folder
    // is checked, and it must be the upright 240x320 portrait of a 320x240 grab.
    std::ofstream(table_) << "[cam]\nmodel=uvc\nnoise=0\nbutton=press-at:5\n";
    const Result run =
        zelcam("grab --size 320x240 --button --seconds 3 --folder '" + path("pressed") + "'", table_, dir_.string());
    EXPECT_EQ(run.status, 0) << run.out;
    const auto first = fs::directory_iterator(dir_ / "pressed");
    ASSERT_NE(first, fs::directory_iterator());
    EXPECT_TRUE(std::regex_match(first->path().filename().string(), std::regex("XXXX20[0-9]{12}\\.jpg")));
    EXPECT_EQ(pictureSize(first->path().string()), std::pair(240, 320));

    // Without the button key there is no press, so the run stores nothing and ends with status 1.
    std::ofstream(table_) << "[cam]\nmodel=uvc\nnoise=0\n";
    const Result none =
        zelcam("grab --size 320x240 --button --seconds 1 --folder '" + path("unpressed") + "'", table_, dir_.string());
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_NE(none.out.find("no press of the button"), std::string::npos) << none.out;
}

// Without a camera, a run gets a table path that does not exist. Setup failures end with status 1
// and bad or conflicting options with 2.
TEST_F(ZelcamGrabTest, FailuresSayWhatWentWrong) {
    struct Case {
        const char *args;
        bool camera;
        int status;
        const char *says;
    } cases[] = {
        {"grab --bmp x.bmp", false, 1, "no UVC camera"},
        {"grab --bmp /nonexistent-folder/x.bmp", true, 1, "could not store /nonexistent-folder/x.bmp"},
        {"grab --turns 4 --bmp x.bmp", true, 2, "bad value '4' for --turns"},
        {"grab --area 1,2,3 --bmp x.bmp", true, 2, "bad value '1,2,3' for --area"},
        {"grab --area -1,0,5,5 --bmp x.bmp", true, 2, "bad value '-1,0,5,5' for --area"},
        {"grab --size 640x480 --area 700,0,10,10 --bmp x.bmp", true, 2, "the area starts outside the 480x640 picture"},
        {"grab --bmp a.bmp --jpeg b.jpg", true, 2, "give one of"},
        {"grab --every 1 --seconds 1", true, 2, "give one of"},
        {"grab --button --every 1 --folder x", true, 2, "give one of"},
    };
    // Area 700,0 starts past the 480-pixel width of the upright 640x480 picture, so it is
    // rejected, while an area that only reaches past the edge is clipped.
    for (const Case &c : cases) {
        const Result run = zelcam(c.args, c.camera ? table_ : path("none.ini"), dir_.string());
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
    }
}

}  // namespace
