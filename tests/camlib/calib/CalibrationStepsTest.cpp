// The calibration steps of a camera's frame pipeline: the eight-frame bad-pixel sequence,
// the shading request, and the files they read and write in the current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "camlib/CameraDevice.h"
#include "camlib/calib/CalibrationFiles.h"
#include "camlib/calib/ShadingTable.h"
#include "tests/camlib/calib/CurrentDirectory.h"

using namespace zel::camlib;
namespace fs = std::filesystem;

namespace {

class CalibrationStepsTest : public test::InTemporaryDirectory {
protected:
    // A type-5 camera (largest frame 2048 x 1536) without a device behind it.
    std::unique_ptr<CameraDevice> camera(int width = 2048, int height = 1536) {
        auto d = std::make_unique<CameraDevice>(5, 0);
        CapInfo info{};
        info.width = width;
        info.height = height;
        info.exposure = 4;
        info.columnOffset = 6;
        info.rowOffset = 2;
        EXPECT_EQ(d->initialise(&info), XQ_OK);
        d->exposureStep = 4;
        return d;
    }
};

}  // namespace

TEST_F(CalibrationStepsTest, TheSequenceMeasuresTheWholeSensorOnTheSixthFrameAndRestoresOnTheEighth) {
    auto d = camera(1280, 1024);
    d->calibrationCountdown = 9;
    d->badPixelCount = 0;
    d->calibrationArmed = 1;
    d->awbOn = 1;
    std::vector<uint8_t> frame(size_t(2048) * 1536, 10);
    frame[size_t(300) * 2048 + 400] = 255;
    for (int f = 1; f <= 8; ++f) {
        const int w = d->capInfo.width, h = d->capInfo.height;
        d->badPixelStep(frame.data(), w, h);
        if (f == 1) {
            EXPECT_EQ(d->capInfo.width, 2048);
            EXPECT_EQ(d->capInfo.height, 1536);
            EXPECT_EQ(d->capInfo.columnOffset, 0);
            EXPECT_EQ(d->capInfo.exposure, d->calibrationExposure);
        }
        if (f == 6) {
            EXPECT_EQ(d->awbOn, 0);
            ASSERT_EQ(d->badPixelCount, 1);
            EXPECT_EQ(d->badPixels[0].x, 400);
            EXPECT_EQ(d->badPixels[0].y, 300);
        }
    }
    EXPECT_EQ(d->calibrationArmed, 0);
    EXPECT_EQ(d->calibrationCountdown, 9);
    EXPECT_EQ(d->capInfo.width, 1280);
    EXPECT_EQ(d->capInfo.columnOffset, 6);
    EXPECT_EQ(d->exposureStep, 4);
    EXPECT_EQ(fs::file_size("XQCMOS.bpt"), 4u);

    // The next camera loads it.
    auto again = camera();
    EXPECT_EQ(again->badPixelCount, 1);
}

TEST_F(CalibrationStepsTest, ADetectionOnASmallWindowIsKeptInMemoryOnly) {
    const BadPixel old[] = {{1, 1}, {2, 2}, {3, 3}};
    ASSERT_TRUE(CalibrationFiles::saveBadPixels(old, 3));
    auto d = camera();
    std::vector<uint8_t> frame(size_t(1280) * 1024, 10);
    frame[size_t(100) * 1280 + 100] = 200;
    d->calibrationArmed = 1;
    d->calibrationCountdown = 4;  // the detection frame comes next
    d->badPixelStep(frame.data(), 1280, 1024);
    EXPECT_EQ(d->badPixelCount, 1);
    EXPECT_EQ(fs::file_size("XQCMOS.bpt"), 12u);
}

TEST_F(CalibrationStepsTest, ShadingOnA1280WidePictureIsMeasuredAndANarrowOneDropsTheRequest) {
    auto d = camera();
    std::vector<uint8_t> picture(size_t(1280) * 1024 * 3, 200);
    d->shadingRequest = 1;
    d->shadingStep(picture.data(), 1280, 1024);
    EXPECT_EQ(d->shadingRequest, 0);
    EXPECT_EQ(d->shadingTable[0], 76);
    EXPECT_EQ(picture[0], 237);
    EXPECT_EQ(fs::file_size("XQCMOS.lvf"), 18'876'000u);

    auto narrow = camera();
    EXPECT_EQ(narrow->shadingTable[0], 76);  // loaded from the file
    fs::remove("XQCMOS.lvf");
    std::vector<uint8_t> small(size_t(1000) * 750 * 3, 100);
    narrow->shadingRequest = 1;
    narrow->shadingStep(small.data(), 1000, 750);
    EXPECT_EQ(narrow->shadingRequest, 0);
    EXPECT_EQ(narrow->shadingTable[0], 76);
    EXPECT_FALSE(fs::exists("XQCMOS.lvf"));
}

TEST_F(CalibrationStepsTest, AFailedShadingWriteKeepsTheMeasuredTable) {
    auto d = camera();
    fs::create_directory("XQCMOS.lvf");  // a folder in the file's place makes the write fail
    std::vector<uint8_t> picture(size_t(2048) * 1536 * 3, 200);
    d->shadingRequest = 1;
    d->shadingStep(picture.data(), 2048, 1536);
    EXPECT_EQ(d->shadingTable[100], 76);
    EXPECT_EQ(picture[100], 237);
    EXPECT_TRUE(fs::is_directory("XQCMOS.lvf"));
}

TEST_F(CalibrationStepsTest, WithoutFilesTheTablesAreEmptyAndShadingChangesNothing) {
    auto d = camera();
    EXPECT_EQ(d->badPixelCount, 0);
    std::vector<uint8_t> picture(size_t(2048) * 1536 * 3);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 31);
    const auto before = picture;
    d->shadingStep(picture.data(), 2048, 1536);
    EXPECT_EQ(picture, before);
    // While white balance runs the step does nothing, not even a requested measurement.
    d->awbOn = 1;
    d->shadingRequest = 1;
    d->shadingStep(picture.data(), 2048, 1536);
    EXPECT_EQ(d->shadingRequest, 1);
}
