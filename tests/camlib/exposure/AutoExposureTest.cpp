// Automatic exposure: window luma and the search for the band.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "camlib/CameraDevice.h"
#include "camlib/exposure/AutoExposure.h"
#include "camlib/exposure/ExposureTarget.h"

using namespace zel::camlib;

namespace {

std::vector<uintptr_t> gReported;
void aeDone(uintptr_t step, uintptr_t reserved, void *context) {
    EXPECT_EQ(reserved, 0u);
    EXPECT_EQ(context, &gReported);
    gReported.push_back(step);
}

// A camera whose frames measure whatever the scene model says for the current step: a
// uniform mosaic of value v has luma v.
struct AeRun {
    std::unique_ptr<CameraDevice> device = std::make_unique<CameraDevice>(5, 0);
    std::vector<uint8_t> mosaic = std::vector<uint8_t>(size_t(2048) * 1536);
    std::vector<int> stepsSeen;

    AeRun(int level, int step) {
        gReported.clear();
        device->setAeLevel(level);
        CapInfo info{};
        info.exposure = step;
        EXPECT_EQ(device->applyCapInfo(info), XQ_OK);
        device->setAutoExposure(1, aeDone, &gReported);
    }
    // Frames until AE stops (at most limit).
    int run(const std::function<int(int step)> &scene, int limit = 200) {
        int frames = 0;
        while (device->autoExposure().running() && frames < limit) {
            std::fill(mosaic.begin(), mosaic.end(), uint8_t(scene(device->capture().exposureStep)));
            device->autoExposureStep(2048, 1536, mosaic.data());
            stepsSeen.push_back(device->capture().exposureStep);
            ++frames;
        }
        return frames;
    }
};

}  // namespace

TEST(AutoExposure, WindowLumaWeighsTheCellsRedFirst) {
    // Cells of R = 100, G = 50 and 70, B = 20 everywhere.
    const int w = 64, h = 32;
    std::vector<uint8_t> m(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m[size_t(y) * w + x] = y % 2 == 0 ? (x % 2 == 0 ? 100 : 50) : (x % 2 == 0 ? 70 : 20);
    const int expected = (306 * 100 + 601 * (120 / 2) + 117 * 20) >> 10;
    EXPECT_EQ(AutoExposure::windowLuma(m.data(), w, h, 4, 4, 16, 8), expected);
    // A window reaching the frame's edge takes the whole frame that way.
    EXPECT_EQ(AutoExposure::windowLuma(m.data(), w, h, 40, 20, 320, 240), expected);
}

TEST(AutoExposure, WindowsFollowTheFrameSize) {
    // Only the centre window's area is bright: one fifth of the scene luma, at any size.
    for (auto [w, h] : {std::pair{2048, 1536}, std::pair{640, 480}, std::pair{2592, 1944}}) {
        std::vector<uint8_t> m(size_t(w) * h, 0);
        for (int y = h * 648 / 1536; y < h * 888 / 1536; ++y)
            for (int x = w * 864 / 2048; x < w * 1184 / 2048; ++x) m[size_t(y) * w + x] = 200;
        EXPECT_NEAR(AutoExposure::sceneLuma(m.data(), w, h), 40, 2) << w;
    }
}

TEST(AutoExposure, ADarkSceneRaisesTheStepEverySecondFrameUntilInTheBand) {
    AeRun r(1, 5);
    r.run([](int step) { return 10 * step; });
    ASSERT_EQ(gReported, std::vector<uintptr_t>{12});
    EXPECT_EQ(r.stepsSeen, (std::vector<int>{5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 12}));
    EXPECT_EQ(r.device->autoExposure().state().aeRounds, 0);
    EXPECT_EQ(r.device->autoExposure().state().aeDirection, 0);
}

TEST(AutoExposure, OvershootTakesTheStepBackAndStops) {
    AeRun r(1, 7);
    r.run([](int step) { return step == 7 ? 110 : 160; });
    EXPECT_EQ(gReported, std::vector<uintptr_t>{7});
    EXPECT_EQ(r.device->capture().exposureStep, 7);
}

TEST(AutoExposure, StopsAtTheEndsOfTheTableAndAfterTheRoundLimit) {
    AeRun top(1, 50);
    top.run([](int) { return 10; });
    EXPECT_EQ(gReported, std::vector<uintptr_t>{50});

    AeRun bottom(1, 0);
    bottom.run([](int) { return 250; });
    EXPECT_EQ(gReported, std::vector<uintptr_t>{0});

    // Never in the band: the 31st measurement still acts, then AE reports.
    AeRun limit(1, 0);
    EXPECT_EQ(limit.run([](int) { return 100; }), 62);
    EXPECT_EQ(gReported, std::vector<uintptr_t>{31});
}

TEST(AutoExposure, BandsOfTheLevels) {
    for (auto [level, low, high] :
         {std::tuple{0, 165, 195}, std::tuple{1, 120, 155}, std::tuple{2, 70, 110}, std::tuple{7, 100, 150}}) {
        AeRun r(level, 0);
        r.run([](int step) { return 10 * step; });
        ASSERT_EQ(gReported.size(), 1u);
        EXPECT_GE(10 * int(gReported[0]), low);
        EXPECT_LE(10 * int(gReported[0]), high);
    }
}

TEST(AutoExposure, StoppedByHandItReportsNothing) {
    AeRun r(1, 5);
    r.run([](int) { return 100; }, 3);
    r.device->setAutoExposure(0, aeDone, &gReported);
    EXPECT_TRUE(gReported.empty());
    EXPECT_GT(r.device->autoExposure().state().aeRounds, 0);
}

namespace {
// A camera of the search's own: counts the sends and keeps the reports.
struct CountingTarget : ExposureTarget {
    device::CaptureRecord record;
    std::atomic<int32_t> changed{0};
    int soon = 0, locked = 0;
    std::vector<uintptr_t> reports;
    device::CaptureRecord &captureRecord() override { return record; }
    int monochrome() const override { return 0; }
    int bitsPerPixel() const override { return 24; }
    bool showAutoMark() const override { return false; }
    std::atomic<int32_t> &parametersChanged() override { return changed; }
    void sendCapInfoLocked() override { ++locked; }
    void sendCapInfoSoon() override { ++soon; }
    void exposureDone(uintptr_t step) override { reports.push_back(step); }
    void whiteBalanceDone(uintptr_t, uintptr_t) override { ADD_FAILURE() << "white balance reported"; }
};
}  // namespace

TEST(AutoExposure, SearchesOnAnyCameraThroughItsView) {
    CountingTarget camera;
    camera.record.exposureStep = 5;
    AutoExposure search;
    search.setLevel(1);
    search.enable(1);
    std::vector<uint8_t> mosaic(size_t(640) * 480);
    int frames = 0;
    while (search.running() && frames++ < 100) {
        std::fill(mosaic.begin(), mosaic.end(), uint8_t(10 * camera.record.exposureStep));
        search.step(camera, 640, 480, mosaic.data());
    }
    // Seven raising steps, each sent off the streaming thread; the eighth measurement is in the band.
    EXPECT_EQ(camera.record.exposureStep, 12);
    EXPECT_EQ(camera.soon, 7);
    EXPECT_EQ(camera.locked, 0);
    EXPECT_EQ(camera.reports, std::vector<uintptr_t>{12});
    EXPECT_EQ(camera.changed, 0);
}
