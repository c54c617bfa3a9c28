// Automatic white balance: the exposure phase, the gain walk and its report.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "camlib/CameraDevice.h"
#include "camlib/exposure/AutoWhiteBalance.h"

using namespace zel::camlib;

namespace {

struct Report {
    uintptr_t packed, step;
};
std::vector<Report> gReports;
void awbDone(uintptr_t packed, uintptr_t step, void *) { gReports.push_back({packed, step}); }

constexpr int kW = 800, kH = 600;

// A camera looking at a uniform scene whose colour levels are proportional to the gains and
// the exposure step.
struct AwbRun {
    std::unique_ptr<CameraDevice> device;
    std::vector<uint8_t> picture = std::vector<uint8_t>(size_t(kW) * kH * 3);
    double red, green, blue;  // level per gain unit and exposure step

    AwbRun(double r, double g, double b, int step, int mono = 0)
        : device(std::make_unique<CameraDevice>(5, mono)), red(r), green(g), blue(b) {
        gReports.clear();
        setRecord(32, step);
        device->setShowAutoMark(0);
        device->setAutoWhiteBalance(1, awbDone, nullptr);
    }
    // Red gain, green and blue 32, and the exposure step.
    void setRecord(int gainRed, int step) {
        CapInfo info{};
        info.gainRed = uint8_t(gainRed);
        info.gainGreen = info.gainBlue = 32;
        info.exposure = step;
        EXPECT_EQ(device->applyCapInfo(info), XQ_OK);
    }
    void fill() {
        const CapInfo &c = device->capture().capInfo;
        const int s = device->capture().exposureStep;
        auto level = [&](double k, int gain) { return uint8_t(std::min(255.0, k * gain * s)); };
        const uint8_t b = level(blue, c.gainBlue), g = level(green, c.gainGreen), r = level(red, c.gainRed);
        for (size_t i = 0; i < picture.size(); i += 3) picture[i] = b, picture[i + 1] = g, picture[i + 2] = r;
    }
    int run(int limit = 400) {
        int frames = 0;
        while (device->autoWhiteBalance().running() && frames++ < limit) {
            fill();
            device->autoWhiteBalanceStep(kW, kH, picture.data());
        }
        return frames;
    }
};

}  // namespace

TEST(AutoWhiteBalance, MeasuresTheCentreWithTheColourBiases) {
    std::vector<uint8_t> p(size_t(kW) * kH * 3, 0);
    // Bright outside the centre 640 x 480 must not count.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool centre = x >= 80 && x < 720 && y >= 60 && y < 540;
            uint8_t *px = &p[(size_t(y) * kW + x) * 3];
            px[0] = centre ? 100 : 255, px[1] = centre ? 120 : 255, px[2] = centre ? 140 : 255;
        }
    const auto a = AutoWhiteBalance::measure(p.data(), kW, kH);
    EXPECT_EQ(a.green, 120);
    EXPECT_EQ(a.red, 135);
    EXPECT_EQ(a.blue, 128);
}

TEST(AutoWhiteBalance, SettlesRedAndBlueNearGreenAndReportsThePackedGains) {
    // Reddish light: red too strong, blue too weak; the exposure phase brings it into range.
    AwbRun r(0.40, 0.30, 0.17, 10);
    r.run();
    ASSERT_EQ(gReports.size(), 1u);
    r.fill();
    const auto a = AutoWhiteBalance::measure(r.picture.data(), kW, kH);
    EXPECT_NEAR(a.red, a.green, 6);
    EXPECT_NEAR(a.blue, a.green, 6);
    const CapInfo &c = r.device->capture().capInfo;
    EXPECT_EQ(gReports[0].packed, uintptr_t(c.gainRed) | uintptr_t(c.gainGreen) << 8 | uintptr_t(c.gainBlue) << 16 |
                                      uintptr_t(uint8_t(c.exposure / 8)) << 24);
    EXPECT_EQ(gReports[0].step, uintptr_t(r.device->capture().exposureStep));
    EXPECT_EQ(r.device->autoWhiteBalance().state().awbRedState, 3);
    EXPECT_EQ(r.device->autoWhiteBalance().state().redDown, 256);
}

TEST(AutoWhiteBalance, ARedAverageTenAboveGreenWithGainOneSettlesRedAtOnce) {
    AwbRun r(0, 0, 0, 10);
    r.setRecord(1, 10);
    // Fixed picture: green 150, red 10 above after the -5 bias, blue equal after +28. Its
    // brightness (152) settles the exposure phase on the first measurement, at the same step.
    for (size_t i = 0; i < r.picture.size(); i += 3) r.picture[i] = 122, r.picture[i + 1] = 150, r.picture[i + 2] = 165;
    r.device->autoWhiteBalanceStep(kW, kH, r.picture.data());
    r.device->autoWhiteBalanceStep(kW, kH, r.picture.data());
    EXPECT_EQ(r.device->autoWhiteBalance().state().awbExposureState, 2);
    EXPECT_EQ(r.device->capture().exposureStep, 10);
    EXPECT_EQ(r.device->autoWhiteBalance().state().awbRedState, 3);
    r.device->autoWhiteBalanceStep(kW, kH, r.picture.data());
    r.device->autoWhiteBalanceStep(kW, kH, r.picture.data());
    EXPECT_EQ(r.device->autoWhiteBalance().state().awbRedState, 2);
    EXPECT_EQ(r.device->capture().capInfo.gainRed, 1);
}

TEST(AutoWhiteBalance, AMonochromeCameraStopsAtOnceWithoutReport) {
    AwbRun r(0.3, 0.3, 0.3, 10, 1);
    r.fill();
    r.device->autoWhiteBalanceStep(kW, kH, r.picture.data());
    EXPECT_FALSE(r.device->autoWhiteBalance().running());
    EXPECT_TRUE(gReports.empty());
}

TEST(AutoWhiteBalance, TheAutoMarkBrightensASquareNearTheTopRightOnMeasuredFrames) {
    AwbRun r(0.3, 0.3, 0.3, 10);
    r.device->setShowAutoMark(1);
    std::fill(r.picture.begin(), r.picture.end(), uint8_t(20));
    r.device->autoWhiteBalanceStep(kW, kH, r.picture.data());  // counts down only
    EXPECT_EQ(std::count(r.picture.begin(), r.picture.end(), 120), 0);
    r.device->autoWhiteBalanceStep(kW, kH, r.picture.data());
    EXPECT_EQ(std::count(r.picture.begin(), r.picture.end(), 120), 50 * 50 * 3);
    // Display row 50 is memory row kH - 51; column kW - 100 is the square's left edge.
    EXPECT_EQ(r.picture[(size_t(kH - 51) * kW + kW - 100) * 3], 120);
    EXPECT_EQ(r.picture[(size_t(kH - 51) * kW + kW - 101) * 3], 20);
    EXPECT_EQ(r.picture[(size_t(kH - 50) * kW + kW - 100) * 3], 20);
}
