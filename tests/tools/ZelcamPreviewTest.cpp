/*
 * Runs zelcam preview on a simulated UVC camera and checks the saved window picture, then the
 * exits for no camera and a bad size.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZelcamRun.h"

using zel::tools::test::Result;
using zel::tools::test::ScratchFolder;
using zel::tools::test::zelcam;

TEST(ZelcamPreviewTest, ShowsTheUvcCameraAndSavesThePicture) {
    const ScratchFolder dir;
    const std::string table = dir.table("model=uvc\nnoise=0"), bmp = dir.path("preview.bmp");
    const Result run = zelcam("preview --size 640x480 --window 320x240 --seconds 1 --out '" + bmp + "'", table);
    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(std::filesystem::exists(bmp));
    // The BMP is the window's size, not the frame's: 54 header bytes plus 320 × 3 = 960 bytes a
    // row (already a multiple of 4, so no padding) × 240 rows = 230454.
    EXPECT_EQ(std::filesystem::file_size(bmp), 54u + 320u * 3u * 240u);

    // The table file is never written, so no camera is listed.
    const Result none = zelcam("preview --seconds 0", dir.path("missing.ini"));
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_NE(none.out.find("no UVC camera"), std::string::npos) << none.out;
    EXPECT_EQ(zelcam("preview --size big", table).status, 2);
}
