// The session through the exports, as a caller sees it: a device table with a simulated
// UVC camera, the caller's window made with the window layer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "Capture.h"
#include "platform/devices/DeviceIo.h"
#include "CaptureTestSupport.h"
#include "tests/support/Wait.h"
#include "platform/sim/SimulatedDevices.h"
#include "tests/platform/QuadrantCard.h"
#include "zel/window.h"

namespace {

using zel::dev::DeviceEntry;
using namespace zel::capture::test;

uint8_t flag(uint8_t &f) { return std::atomic_ref<uint8_t>(f).load(); }

struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect &) const = default;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEL_UDEV", "0", 1);
        zel::dev::DeviceManager::instance().clear();
    }
    void TearDown() override {
        Uninitialize();
        if (parent_) zel_destroy_window(parent_);
        zel::dev::DeviceManager::instance().clear();
    }

    DeviceEntry camera(DeviceEntry::Privacy privacy = DeviceEntry::Privacy::Off) {
        DeviceEntry e = steadyCamera();
        e.privacy = privacy;
        return e;
    }
    bool start(int width, int height, int parentWidth = 640, int parentHeight = 480) {
        parent_ = zel_create_window(parentWidth, parentHeight);
        context_ = CaptureContext{};
        context_.requestedWidth = width;
        context_.requestedHeight = height;
        return Initialize(parent_, &status_, &context_, &captureWindow_) & 0xFF;
    }
    HWND preview() const { return zel_find_child(parent_, "MFCVideoWndCtrl"); }
    Rect previewRect() const {
        int r[4] = {0, 0, 0, 0};
        zel_window_rect(preview(), r);
        return {r[0], r[1], r[2], r[3]};
    }
    // Waits until the preview has been placed at the rectangle.
    bool placedAt(Rect rect) {
        return zel::test::pumpUntil([&] { return previewRect() == rect; });
    }

    HWND parent_ = nullptr;
    CaptureContext context_{};
    int status_ = -5;
    HWND captureWindow_ = reinterpret_cast<HWND>(0x1);
};

TEST_F(SessionTest, InitializeRefusesWithoutCameraOrWithALockedPrivacySwitch) {
    EXPECT_FALSE(start(640, 480));
    EXPECT_EQ(status_, -5);
    EXPECT_EQ(captureWindow_, reinterpret_cast<HWND>(0x1));
    EXPECT_EQ(Uninitialize(), 0);

    zel::sim::attachDevice(camera(DeviceEntry::Privacy::Locked));
    EXPECT_FALSE(Initialize(parent_, &status_, &context_, &captureWindow_) & 0xFF);
    EXPECT_EQ(status_, -5);
    EXPECT_EQ(preview(), nullptr);
}

TEST_F(SessionTest, PreviewAppearsInTheCallersWindowFittedAndTurned) {
    zel::sim::attachDevice(camera(DeviceEntry::Privacy::On));  // switched off by Initialize
    ASSERT_TRUE(start(640, 480));
    EXPECT_EQ(status_, 1001);
    EXPECT_NE(captureWindow_, nullptr);
    EXPECT_EQ(flag(context_.connected), 1);

    int second = 0;
    CaptureContext other{};
    EXPECT_FALSE(Initialize(parent_, &second, &other, nullptr) & 0xFF);
    EXPECT_EQ(second, 1001);

    // A new window shows the picture by one quarter turn: 480 x 640 fitted into 640 x 480.
    ASSERT_TRUE(placedAt({140, 0, 500, 480}));
    std::vector<uint32_t> pixels(640 * 480);
    ASSERT_TRUE(zel::test::pumpUntil([&] {
        zel_window_pixels(parent_, pixels.data(), 640, 480);
        int dark = 0;  // the print and the desk of the page scene
        for (int y = 0; y < 480; ++y)
            for (int x = 140; x < 500; ++x) dark += ((pixels[size_t(y) * 640 + size_t(x)] >> 16) & 0xFF) < 100;
        return dark > 1000;
    }));
    EXPECT_EQ(pixels[240 * 640 + 10], 0xFFFFFFFFu);  // the caller's own white beside the picture

    RotateNature();
    EXPECT_TRUE(placedAt({0, 0, 640, 480}));
    RotationVideo(1);  // back from counter 0 gives 3: turned again
    EXPECT_TRUE(placedAt({140, 0, 500, 480}));
}

TEST_F(SessionTest, ZoomOffsetsAndPausing) {
    zel::sim::attachDevice(camera());
    ASSERT_TRUE(start(640, 480));
    RotateNature();
    ASSERT_TRUE(placedAt({0, 0, 640, 480}));

    ZoomVideo(2);  // 704 x 528, centred
    EXPECT_TRUE(placedAt({-32, -24, 672, 504}));
    ZoomVideo(3);
    EXPECT_TRUE(placedAt({0, 0, 640, 480}));
    ZoomVideo(2);
    ZoomVideo(7);
    EXPECT_TRUE(placedAt({0, 0, 640, 480}));

    EXPECT_TRUE(SetScrollOffset(100, 50, 0) & 0xFF);  // shifted by half the scaled offset
    EXPECT_TRUE(placedAt({50, 25, 690, 505}));
    EXPECT_TRUE(MoveCaptureWindow(-100, -50) & 0xFF);
    EXPECT_TRUE(placedAt({0, 0, 640, 480}));

    StopView();
    EXPECT_TRUE(placedAt({0, 0, 0, 0}));
    EXPECT_EQ(flag(context_.viewStopped), 1);
    StartView();
    EXPECT_TRUE(placedAt({0, 0, 640, 480}));
    EXPECT_EQ(flag(context_.connected), 1);  // resumed without reconnecting
}

TEST_F(SessionTest, SetVideoFormatReconnectsAtTheClampedSize) {
    zel::sim::attachDevice(camera());
    ASSERT_TRUE(start(640, 360, 1024, 768));
    RotateNature();
    ASSERT_TRUE(placedAt({0, 96, 1024, 672}));  // 16:9 in 4:3

    CaptureContext full{};
    full.requestedWidth = 5000;
    full.requestedHeight = -1;
    EXPECT_TRUE(SetVideoFormat(0, &full) & 0xFF);
    EXPECT_EQ(flag(full.connected), 1);
    EXPECT_TRUE(placedAt({0, 0, 1024, 768}));

    // One screen pixel per frame pixel: a 1536-row frame in a 768-row window doubles.
    EXPECT_TRUE(SetOriginalPix(0, 0) & 0xFF);
    EXPECT_TRUE(placedAt({-512, -384, 1536, 1152}));
    EXPECT_NE(Uninitialize(), 0);  // while the record it now uses is still alive
}

TEST_F(SessionTest, RatesAreWholeFramesPerSecond) {
    zel::sim::attachDevice(camera());
    ASSERT_TRUE(start(320, 240));
    EXPECT_NE(SetVideoRate(30.0f), 0);
    EXPECT_EQ(GetVideoRate(), 30.0);
    EXPECT_NE(SetVideoRate(7.5f), 0);
    EXPECT_EQ(GetVideoRate(), 7.0);
    for (float refused : {0.0f, -5.0f, 1e-7f}) EXPECT_EQ(SetVideoRate(refused), 0) << refused;
    EXPECT_EQ(GetVideoRate(), 7.0);
}

// Bytes recorded so far: a recording takes its file's place only when finished, and until
// then grows as a hidden temporary file beside it.
uintmax_t recordingBytes(const std::string &path) {
    const std::filesystem::path target(path);
    const std::string prefix = "." + target.filename().string() + ".";
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator(target.parent_path(), ignored))
        if (entry.path().filename().string().starts_with(prefix)) return entry.file_size(ignored);
    return std::filesystem::exists(target) ? std::filesystem::file_size(target) : 0;
}

TEST_F(SessionTest, RecordsAnAviUntilStopped) {
    zel::sim::attachDevice(camera());
    ASSERT_TRUE(start(320, 240));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("capture-session-" + std::to_string(getpid()) + ".avi")).string();
    std::filesystem::remove(path);
    StartVideo(path.c_str(), 0);
    ASSERT_TRUE(zel::test::pumpUntil([&] { return recordingBytes(path) > 20000; }));
    EXPECT_NE(StopVideo(), 0);
    Uninitialize();
    std::FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char riff[12] = {};
    EXPECT_EQ(std::fread(riff, 1, 12, f), 12u);
    std::fclose(f);
    EXPECT_EQ(std::string(riff, 4), "RIFF");
    EXPECT_EQ(std::string(riff + 8, 4), "AVI ");
    std::filesystem::remove(path);

    // Closing while a recording runs ends the recording and finishes the file.
    ASSERT_TRUE(Initialize(parent_, &status_, &context_, &captureWindow_) & 0xFF);
    EXPECT_NE(StopVideo(), 0);    // no recording yet: nothing to stop, the next one still runs
    StartVideo(path.c_str(), 1);  // the codec comes from the codec choice
    ASSERT_TRUE(zel::test::pumpUntil([&] { return recordingBytes(path) > 20000; }));
    EXPECT_NE(Uninitialize(), 0);
    EXPECT_GT(std::filesystem::file_size(path), 20000u);
    std::filesystem::remove(path);
}

// Frames of a recording, decoded by ffmpeg, show the camera's picture as it delivers it (the
// quadrants card turned a quarter turn anticlockwise, as the camera on its stand sees it)
// in its colours, compressed or not, whatever the preview's turn.
TEST_F(SessionTest, RecordedFramesShowTheCard) {
    using namespace zel::sim::test;
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
    DeviceEntry e = camera();
    e.scene = "quadrants";
    e.evenLight = true;
    zel::sim::attachDevice(e);
    ASSERT_TRUE(start(318, 238));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("capture-card-" + std::to_string(getpid()) + ".avi")).string();
    const char *previous = std::getenv("ZEL_AVI_CODEC");
    const std::string restore = previous ? previous : "";
    for (const char *codec : {"MJPG", "DIB "}) {
        setenv("ZEL_AVI_CODEC", codec, 1);
        std::filesystem::remove(path);
        StartVideo(path.c_str(), 0);
        // A few frames: about a second of a camera that delivers at once.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        zel::test::pumpUntil([&] { return std::chrono::steady_clock::now() > until; });
        EXPECT_NE(StopVideo(), 0);
        const RgbImage frame = decodeWith("ffmpeg -v error -i '" + path + "' -frames:v 1 -f image2pipe -vcodec ppm -");
        EXPECT_EQ(frame.width, 318) << codec;
        EXPECT_EQ(compareWithCard(frame, {318, 238, 3, 0, 0}, 24), "") << codec;
        RotationVideo(0);
    }
    restore.empty() ? unsetenv("ZEL_AVI_CODEC") : setenv("ZEL_AVI_CODEC", restore.c_str(), 1);
    std::filesystem::remove(path);
}

TEST_F(SessionTest, SnapshotButtonSetsTheContextFlag) {
    const DeviceEntry e = camera();
    zel::sim::attachDevice(e);
    ASSERT_TRUE(start(320, 240));
    EXPECT_EQ(flag(context_.snapshotPressed), 0);
    zel::sim::pressButton(zel::sim::devicePathOf(e));
    EXPECT_TRUE(zel::test::pumpUntil([&] { return flag(context_.snapshotPressed) == 1; }));
}

// Closing while frames stream, and while the camera has stalled: everything goes and no
// thread touches the context afterwards.
TEST_F(SessionTest, UninitializeClosesEverythingWhileStreamingOrStalled) {
    for (bool stall : {false, true}) {
        const DeviceEntry e = camera();
        zel::sim::attachDevice(e);
        ASSERT_TRUE(start(320, 240));
        ASSERT_TRUE(zel::test::pumpUntil([&] { return previewRect().right > 0; }));
        if (stall) zel::sim::stallDevice(zel::sim::devicePathOf(e));
        VideoSource();
        EXPECT_NE(Uninitialize(), 0);
        EXPECT_EQ(preview(), nullptr);
        EXPECT_FALSE(zel_is_window(captureWindow_));
        EXPECT_EQ(flag(context_.connected), 0);
        EXPECT_EQ(flag(context_.closing), 1);
        EXPECT_EQ(Uninitialize(), 0);
        EXPECT_EQ(GetVideoRate(), 0.0);
        zel_destroy_window(parent_);
        parent_ = nullptr;
    }
}

}  // namespace
