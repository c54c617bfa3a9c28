// Calibration, automatic exposure and white balance end to end: the library streaming from
// the simulated raw-sensor camera (2048 x 1536, frames as fast as they are read).
#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

#include "camlib/CameraDevice.h"
#include "camlib/exposure/AutoExposure.h"
#include "camlib/exposure/AutoWhiteBalance.h"
#include "platform/sim/SimulatedDevices.h"
#include "tests/camlib/CamlibFixture.h"
#include "tests/camlib/calib/CurrentDirectory.h"

using namespace zel;
using namespace zel::camlib;
using namespace zel::camlib::test;

namespace {

// Sensor width and height of the simulated camera; every still grab and the preview picture are
// scanned with this width as the row length.
constexpr int kW = 2048, kH = 1536;

// Collects a completion callback's arguments; calls counts the reports so a test can check that a
// settling run reports once only.
struct Done {
    std::atomic<int> calls{0};
    std::atomic<uintptr_t> first{0}, second{0};
};
// Keeps the first argument, the exposure step reached, for comparison with the device's exposure
// afterwards.
void aeDone(uintptr_t step, uintptr_t, void *context) {
    auto *d = static_cast<Done *>(context);
    d->first = step;
    ++d->calls;
}
// Keeps the packed gains in first and the step in second; the white-balance test reads the low
// three bytes of first as red, green and blue gains.
void awbDone(uintptr_t packed, uintptr_t step, void *context) {
    auto *d = static_cast<Done *>(context);
    d->first = packed;
    d->second = step;
    ++d->calls;
}

// Region averages of the latest preview picture, taken in the frame callback.
struct Preview {
    std::mutex lock;
    AutoWhiteBalance::Averages centre{};
    double corner = 0, middle = 0;
    std::atomic<int> frames{0};
};
// Mean of the green byte (offset 1 of each 3-byte pixel) over an n by n square whose top-left is
// (x0, y0); with n = 64 the sum over 4096 pixels is divided by 4096.
double regionMean(const uint8_t *p, int x0, int y0, int n) {
    double sum = 0;
    for (int y = y0; y < y0 + n; ++y)
        for (int x = x0; x < x0 + n; ++x) sum += p[(size_t(y) * kW + x) * 3 + 1];
    return sum / (double(n) * n);
}
// The measurements are taken before the lock is held, then stored together with the frame count
// under it, so a test holding the lock sees one frame's centre, corner and middle values.
void watchPreview(BYTE *picture, uintptr_t, void *context) {
    auto *v = static_cast<Preview *>(context);
    const auto centre = AutoWhiteBalance::measure(picture, kW, kH);
    const double corner = regionMean(picture, 40, 40, 64), middle = regionMean(picture, kW / 2 - 32, kH / 2 - 32, 64);
    std::lock_guard lock(v->lock);
    v->centre = centre;
    v->corner = corner;
    v->middle = middle;
    ++v->frames;
}

// How long a settling run may take before a test gives up: a minute in the optimised build,
// several under the thread sanitizer on a busy machine.
constexpr int kSettleMs = 300000;

class SimulatedCalibrationTest : public CamlibTest {
protected:
    void SetUp() override { dir_.emplace(); }
    void TearDown() override {
        CamlibTest::TearDown();
        dir_.reset();
    }

    // Attaches a simulated raw camera with the Slow fault at value 1 and the given number of stuck
    // sites, opens it at full sensor size and sets gains 32 and exposure 5; EXPECT is used because
    // gtest's ASSERT only works in functions returning void.
    HANDLE start(const char *scene, int defects = 12) {
        dev::DeviceEntry entry = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Raw, "sim");
        entry.instance = "USB\\VID_FEA7&PID_0031\\5";
        entry.scene = scene;
        entry.fault = dev::DeviceEntry::FaultKind::Slow;
        entry.faultValue = 1;
        entry.defects = defects;
        EXPECT_NE(sim::attachDevice(entry), nullptr);
        HANDLE h = nullptr;
        EXPECT_EQ(open(1, &h, kW, kH), XQ_OK);
        info_.gainRed = info_.gainGreen = info_.gainBlue = 32;
        info_.exposure = 5;
        EXPECT_EQ(XQ_SetCapInfo(h, &info_), XQ_OK);
        return h;
    }
    void view(HANDLE h) { ASSERT_EQ(XQ_StartView(h, "", 0, 0, 0, 640, 480, fakeWindow(), 0), XQ_OK); }
    // Grabs a still with the current record and measures scene luma on frame_, where the test
    // reads the grab back.
    int grabLuma(HANDLE h) {
        EXPECT_EQ(XQ_GetRawFrame(h, &info_), XQ_OK);
        return AutoExposure::sceneLuma(frame_.data(), kW, kH);
    }
    static CameraDevice *device(HANDLE h) { return DeviceRegistry::instance().find(h); }

    // Emplaced in SetUp and reset only after CamlibTest::TearDown, so the camera is stopped before
    // the directory goes, and the files the tests check by relative name land in it.
    std::optional<TemporaryCurrentDirectory> dir_;
    // What the camera's callbacks write into, kept until TearDown has stopped the camera:
    // a test body that ends early must not leave the streaming thread a dead object.
    Preview preview_;
    Done done_;
};

struct AeCase {
    const char *scene;
    int level;
};
// Names each instance after its scene and level, as in page_level2.
void PrintTo(const AeCase &c, std::ostream *os) { *os << c.scene << "_level" << c.level; }
class SimulatedAutoExposure : public SimulatedCalibrationTest, public ::testing::WithParamInterface<AeCase> {};

}  // namespace

TEST_P(SimulatedAutoExposure, BringsTheSceneIntoTheBandAndReports) {
    const AeCase c = GetParam();
    HANDLE h = start(c.scene);
    view(h);
    Done &done = done_;
    ASSERT_EQ(XQ_SetAELevel(h, c.level), XQ_OK);
    // Starts automatic exposure with aeDone reporting the step reached.
    ASSERT_EQ(XQ_SetDoAE(h, 1, 0, aeDone, &done), XQ_OK);
    ASSERT_TRUE(eventually([&] { return done.calls > 0; }, kSettleMs));
    ASSERT_EQ(XQ_StopView(h), XQ_OK);
    // Checked after StopView so a second report arriving late would still be counted.
    EXPECT_EQ(done.calls, 1);
    CapInfo now{};
    XQ_GetCapInfo(h, &now);
    EXPECT_EQ(uintptr_t(now.exposure), done.first);
    // Frames at the step reached measure inside the band (noise aside).
    const auto band = AutoExposure::band(c.level);
    const int y = grabLuma(h);
    EXPECT_GE(y, band.low - 2) << "step " << done.first;
    EXPECT_LE(y, band.high + 2) << "step " << done.first;
}

// Every level is run on three scenes: four levels each on page, white and warm.
INSTANTIATE_TEST_SUITE_P(Scenes, SimulatedAutoExposure,
                         ::testing::Values(AeCase{"page", 0}, AeCase{"page", 1}, AeCase{"page", 2}, AeCase{"page", 5},
                                           AeCase{"white", 0}, AeCase{"white", 1}, AeCase{"white", 2},
                                           AeCase{"white", 5}, AeCase{"warm", 0}, AeCase{"warm", 1}, AeCase{"warm", 2},
                                           AeCase{"warm", 5}));

TEST_F(SimulatedCalibrationTest, WhiteBalanceOnWarmLightSettlesRedAndBlueNearGreen) {
    HANDLE h = start("warm");
    // Gains with room to raise blue: under this lamp blue needs about twice green's gain.
    info_.gainRed = info_.gainGreen = info_.gainBlue = 24;
    ASSERT_EQ(XQ_SetCapInfo(h, &info_), XQ_OK);
    Preview &preview = preview_;
    // Measures every preview frame so the centre averages can be checked after balancing.
    XQ_SetFrameCallBack(h, watchPreview, &preview);
    XQ_SetShowAutoMark(h, 0);
    view(h);
    Done &done = done_;
    ASSERT_EQ(XQ_SetDoAWB(h, 1, 0, awbDone, &done), XQ_OK);
    ASSERT_TRUE(eventually([&] { return done.calls > 0; }, kSettleMs));
    const int seen = preview.frames;
    // More than three frames after the report, so the averages come from frames taken with the
    // final gains.
    ASSERT_TRUE(eventually([&] { return preview.frames > seen + 3; }));
    XQ_StopView(h);
    CapInfo now{};
    XQ_GetCapInfo(h, &now);
    // The report packs red in the low byte, green next and blue above; gains 40, 24 and 48 give 40
    // | 24 << 8 | 48 << 16 = 0x301828, and only these 24 bits are compared.
    EXPECT_EQ(done.first & 0xFFFFFF,
              uintptr_t(now.gainRed) | uintptr_t(now.gainGreen) << 8 | uintptr_t(now.gainBlue) << 16);
    EXPECT_EQ(done.second, uintptr_t(now.exposure));
    std::lock_guard lock(preview.lock);
    const auto a = preview.centre;
    EXPECT_NEAR(a.red, a.green, 8) << int(now.gainRed) << " " << int(now.gainBlue);
    EXPECT_NEAR(a.blue, a.green, 8) << int(now.gainRed) << " " << int(now.gainBlue);
}

TEST_F(SimulatedCalibrationTest, BadPixelCalibrationFindsTheStuckSitesAndCorrectionRemovesThem) {
    HANDLE h = start("dark", 12);
    // The stuck sites as a plain frame at the calibration exposure shows them.
    CameraDevice *d = device(h);
    info_.exposure = 100;  // a step beyond the table: the record's exposure is sent as it stands
    ASSERT_EQ(XQ_SetCapInfo(h, &info_), XQ_OK);
    // The grab uses the exposure the calibration uses, so stuck sites show the same way they will
    // during calibration.
    info_.exposure = d->limits().calibrationExposure;
    ASSERT_EQ(XQ_GetRawFrame(h, &info_), XQ_OK);
    std::set<std::pair<int, int>> stuck;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (frame_[size_t(y) * kW + x] == 255) stuck.insert({x, y});
    ASSERT_EQ(stuck.size(), 12u);
    info_.exposure = 5;
    ASSERT_EQ(XQ_SetCapInfo(h, &info_), XQ_OK);

    view(h);
    ASSERT_EQ(XQ_PixelCalibration(h), XQ_OK);
    // Calibration is done once calibrationArmed drops back to 0; only then are badPixels and
    // badPixelCount read.
    ASSERT_TRUE(eventually([&] { return d->calibration().calibrationArmed == 0; }, kSettleMs));
    XQ_StopView(h);
    std::set<std::pair<int, int>> found;
    const auto &calibration = d->calibration();
    for (int i = 0; i < calibration.badPixelCount; ++i)
        found.insert({calibration.badPixels[i].x, calibration.badPixels[i].y});
    EXPECT_EQ(found, stuck);
    // The saved table holds four bytes per site, so 12 sites give 48 bytes.
    EXPECT_EQ(std::filesystem::file_size("XQCMOS.bpt"), 4 * stuck.size());

    ASSERT_EQ(XQ_GetRawFrame(h, &info_), XQ_OK);
    // With correction in place the same sites now read below 64, like the rest of the dark scene.
    for (auto [x, y] : stuck) EXPECT_LT(frame_[size_t(y) * kW + x], 64) << x << "," << y;
}

TEST_F(SimulatedCalibrationTest, ShadingOnAWhiteSheetFlattensTheUnevenLight) {
    HANDLE h = start("white");
    info_.exposure = 10;
    ASSERT_EQ(XQ_SetCapInfo(h, &info_), XQ_OK);
    Preview &preview = preview_;
    XQ_SetFrameCallBack(h, watchPreview, &preview);
    view(h);
    ASSERT_TRUE(eventually([&] { return preview.frames > 1; }));
    double before;
    {
        std::lock_guard lock(preview.lock);
        // Under the white sheet's uneven light the corner reads under 0.8 of the middle before
        // shading correction.
        before = preview.corner / preview.middle;
    }
    EXPECT_LT(before, 0.8);
    ASSERT_EQ(XQ_ResetLightAvgTable(h), XQ_OK);
    // The shading table is built once shadingRequest returns to 0.
    ASSERT_TRUE(eventually([&] { return device(h)->calibration().shadingRequest == 0; }));
    const int seen = preview.frames;
    // More than two new frames, so the ratio is measured on frames corrected with the new table.
    ASSERT_TRUE(eventually([&] { return preview.frames > seen + 2; }));
    XQ_StopView(h);
    std::lock_guard lock(preview.lock);
    // After correction the corner and middle must agree within 4 percent.
    EXPECT_NEAR(preview.corner / preview.middle, 1.0, 0.04) << before;
    EXPECT_EQ(std::filesystem::file_size("XQCMOS.lvf"), 18'876'000u);
}
