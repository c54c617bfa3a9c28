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
        // The helper returns a value, so it uses EXPECT rather than ASSERT, which can only be used
        // in a function returning void.
        auto d = std::make_unique<CameraDevice>(5, 0);
        CapInfo info{};
        info.width = width;
        info.height = height;
        info.exposure = 4;
        info.columnOffset = 6;
        info.rowOffset = 2;
        EXPECT_EQ(d->initialise(&info), XQ_OK);
        // initialise runs before applyCapInfo, and both are given the same settings.
        EXPECT_EQ(d->applyCapInfo(info), XQ_OK);
        return d;
    }
};

}  // namespace

TEST_F(CalibrationStepsTest, TheSequenceMeasuresTheWholeSensorOnTheSixthFrameAndRestoresOnTheEighth) {
    auto d = camera(1280, 1024);
    // White balance is started as well, so the test can check that the sequence stops it.
    d->armPixelCalibration();
    d->setAutoWhiteBalance(1, nullptr, nullptr);
    // The frame is full-sensor size, 2048 × 1536, with one hot site at (400, 300) among values of
    // 10.
    std::vector<uint8_t> frame(size_t(2048) * 1536, 10);
    frame[size_t(300) * 2048 + 400] = 255;
    for (int f = 1; f <= 8; ++f) {
        // The size is read again on every frame because the sequence switches the capture to the
        // full sensor and back.
        const int w = d->capture().capInfo.width, h = d->capture().capInfo.height;
        d->badPixelStep(frame.data(), w, h);
        // After the first frame the capture covers the whole sensor with offset 0 and the
        // calibration exposure.
        if (f == 1) {
            EXPECT_EQ(d->capture().capInfo.width, 2048);
            EXPECT_EQ(d->capture().capInfo.height, 1536);
            EXPECT_EQ(d->capture().capInfo.columnOffset, 0);
            EXPECT_EQ(d->capture().capInfo.exposure, d->limits().calibrationExposure);
        }
        if (f == 6) {
            EXPECT_FALSE(d->autoWhiteBalance().running());
            ASSERT_EQ(d->calibration().badPixelCount, 1);
            EXPECT_EQ(d->calibration().badPixels[0].x, 400);
            EXPECT_EQ(d->calibration().badPixels[0].y, 300);
        }
    }
    // After the eighth frame the sequence is disarmed, the countdown is back at 9, and the 1280
    // width, offset 6 and exposure 4 are restored.
    EXPECT_EQ(d->calibration().calibrationArmed, 0);
    EXPECT_EQ(d->calibration().calibrationCountdown, 9);
    EXPECT_EQ(d->capture().capInfo.width, 1280);
    EXPECT_EQ(d->capture().capInfo.columnOffset, 6);
    EXPECT_EQ(d->capture().exposureStep, 4);
    // 4 bytes is one entry, the site at (400, 300).
    EXPECT_EQ(fs::file_size("XQCMOS.bpt"), 4u);

    // The next camera loads it.
    auto again = camera();
    // A new camera reads XQCMOS.bpt from the current directory when it is initialised.
    EXPECT_EQ(again->calibration().badPixelCount, 1);
}

TEST_F(CalibrationStepsTest, ADetectionOnASmallWindowIsKeptInMemoryOnly) {
    const BadPixel old[] = {{1, 1}, {2, 2}, {3, 3}};
    ASSERT_TRUE(CalibrationFiles::saveBadPixels(old, 3));
    auto d = camera();
    std::vector<uint8_t> frame(size_t(1280) * 1024, 10);
    frame[size_t(100) * 1280 + 100] = 200;
    d->armPixelCalibration();
    // The sixth frame of the sequence is the detection frame.
    for (int f = 1; f <= 6; ++f) d->badPixelStep(frame.data(), 1280, 1024);
    EXPECT_EQ(d->calibration().badPixelCount, 1);
    // Frames of 1280 × 1024 on a 2048 × 1536 camera are smaller than the sensor, so the old
    // 3-entry (12-byte) file stays.
    EXPECT_EQ(fs::file_size("XQCMOS.bpt"), 12u);
}

TEST_F(CalibrationStepsTest, ShadingOnA1280WidePictureIsMeasuredAndANarrowOneDropsTheRequest) {
    auto d = camera();
    std::vector<uint8_t> picture(size_t(1280) * 1024 * 3, 200);
    d->requestShadingMeasurement();
    // The picture is 200 everywhere. A gain of 76 with 64 as the unit gives 200 × 76 / 64 = 237.5,
    // seen below as 237.
    d->shadingStep(picture.data(), 1280, 1024);
    EXPECT_EQ(d->calibration().shadingRequest, 0);
    EXPECT_EQ(d->calibration().shadingGain(0), 76);
    EXPECT_EQ(picture[0], 237);
    EXPECT_EQ(fs::file_size("XQCMOS.lvf"), 18'876'000u);

    auto narrow = camera();
    // The gain of 76 here comes from the file written by the first camera.
    EXPECT_EQ(narrow->calibration().shadingGain(0), 76);  // loaded from the file
    // The file is removed, so any write by the narrow measurement would show up as a new file.
    fs::remove("XQCMOS.lvf");
    std::vector<uint8_t> small(size_t(1000) * 750 * 3, 100);
    narrow->requestShadingMeasurement();
    narrow->shadingStep(small.data(), 1000, 750);
    EXPECT_EQ(narrow->calibration().shadingRequest, 0);
    EXPECT_EQ(narrow->calibration().shadingGain(0), 76);
    EXPECT_FALSE(fs::exists("XQCMOS.lvf"));
}

TEST_F(CalibrationStepsTest, AFailedShadingWriteKeepsTheMeasuredTable) {
    auto d = camera();
    fs::create_directory("XQCMOS.lvf");  // a folder in the file's place makes the write fail
    std::vector<uint8_t> picture(size_t(2048) * 1536 * 3, 200);
    d->requestShadingMeasurement();
    d->shadingStep(picture.data(), 2048, 1536);
    EXPECT_EQ(d->calibration().shadingGain(100), 76);
    EXPECT_EQ(picture[100], 237);
    // The folder is still there, so nothing replaced it.
    EXPECT_TRUE(fs::is_directory("XQCMOS.lvf"));
}

TEST_F(CalibrationStepsTest, WithoutFilesTheTablesAreEmptyAndShadingChangesNothing) {
    auto d = camera();
    EXPECT_EQ(d->calibration().badPixelCount, 0);
    std::vector<uint8_t> picture(size_t(2048) * 1536 * 3);
    // The pattern i × 31 gives varied bytes, so any change by the step would show.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 31);
    const auto before = picture;
    d->shadingStep(picture.data(), 2048, 1536);
    EXPECT_EQ(picture, before);
    // While white balance runs the step does nothing, not even a requested measurement.
    d->setAutoWhiteBalance(1, nullptr, nullptr);
    d->requestShadingMeasurement();
    d->shadingStep(picture.data(), 2048, 1536);
    // The request stays pending at 1, because it is not consumed while white balance runs.
    EXPECT_EQ(d->calibration().shadingRequest, 1);
}
