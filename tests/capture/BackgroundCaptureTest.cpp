// Timed and button capture through the exports: a simulated UVC camera, a clock standing
// at a known time, pictures appearing in a folder under their time-stamp names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Capture.h"
#include "CaptureTestSupport.h"
#include "tests/support/Wait.h"
#include "platform/devices/DeviceIo.h"
#include "platform/log/Log.h"
#include "platform/sim/SimulatedDevices.h"
#include "platform/sys/Clock.h"
#include "zel/window.h"

namespace {

namespace fs = std::filesystem;
using zel::dev::DeviceEntry;
using namespace zel::capture::test;

std::set<std::string> names(const fs::path &folder) {
    std::set<std::string> result;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error)) result.insert(entry.path().filename().string());
    return result;
}

class BackgroundCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEL_UDEV", "0", 1);
        zel::dev::DeviceManager::instance().clear();
        base_ = fs::temp_directory_path() / ("zel-background-" + std::to_string(getpid()));
        fs::create_directories(base_);
        folder_ = base_ / "pictures";  // created by the first capture
        old_ = fs::current_path();
        fs::current_path(base_);  // the temporary BMP lands here
        clock_.setLocalTime({2012, 3, 10, 8, 5, 9});
        zel::setClock(&clock_);
        entry_ = steadyCamera();
        zel::sim::attachDevice(entry_);
        parent_ = zel_create_window(640, 480);
        buffer_.assign(CAPTURE_BMP_BUFFER_BYTES, 0);
        context_.requestedWidth = 320;
        context_.requestedHeight = 240;
        context_.bmpBuffer = buffer_.data();
    }
    void TearDown() override {
        Uninitialize();
        zel::setClock(nullptr);
        if (parent_) zel_destroy_window(parent_);
        zel::dev::DeviceManager::instance().clear();
        fs::current_path(old_);
        fs::remove_all(base_);
    }
    bool start() {
        return (Initialize(parent_, nullptr, &context_, nullptr) & 0xFF) &&
               zel::test::pumpUntil([&] { return GetRawFrame(&context_) & 0xFF; });
    }

    zel::ManualClock clock_;
    DeviceEntry entry_;
    fs::path base_, folder_, old_;
    std::vector<uint8_t> buffer_;
    HWND parent_ = nullptr;
    CaptureContext context_{};
};

TEST_F(BackgroundCaptureTest, RefusedBeforeInitialize) {
    EXPECT_EQ(StartAutoCollect(1, folder_.c_str()), 0);
    EXPECT_EQ(StartOutKeyCatch(folder_.c_str()), 0);
    StopAutoOutKeyCatch();  // nothing running: nothing changes
    StopAutoCollect();
}

TEST_F(BackgroundCaptureTest, AutoCollectStoresTheFirstPictureAtOnce) {
    ASSERT_TRUE(start());
    EXPECT_NE(StartAutoCollect(0, folder_.c_str()), 0);  // ends at once without a picture
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(names(folder_).empty());

    EXPECT_NE(StartAutoCollect(5, folder_.c_str()), 0);
    EXPECT_TRUE(
        zel::test::pumpUntil([&] { return names(folder_) == std::set<std::string>{"XXXX20120310080509.jpg"}; }));
    StopAutoCollect();
    clock_.advance(7000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(names(folder_).size(), 1u);
    EXPECT_FALSE(fs::exists(base_ / "tmp.bmp"));  // the grab's temporary BMP is private and removed
}

// A camera that stops delivering keeps its last frame: timed capture stores it once, not
// again at every interval.
TEST_F(BackgroundCaptureTest, AStalledCamerasLastFrameIsStoredOnce) {
    zel::dev::DeviceManager::instance().clear();
    entry_.fault = DeviceEntry::FaultKind::StallAfter;
    entry_.faultValue = 1;  // one frame, then nothing
    zel::sim::attachDevice(entry_);
    ASSERT_TRUE(start());
    EXPECT_NE(StartAutoCollect(1, folder_.c_str()), 0);
    ASSERT_TRUE(zel::test::pumpUntil([&] { return names(folder_).size() == 1; }));
    clock_.advance(1000);  // a second picture would get a name of its own
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    StopAutoCollect();
    EXPECT_EQ(names(folder_), std::set<std::string>{"XXXX20120310080509.jpg"});
}

// The loops report to nobody through the exports: a picture that cannot be stored, and a
// camera that stops delivering, are told through the library's messages.
TEST_F(BackgroundCaptureTest, FailedPicturesAndStallsAreReported) {
    zel::dev::DeviceManager::instance().clear();
    entry_.fault = DeviceEntry::FaultKind::StallAfter;
    entry_.faultValue = 1;
    zel::sim::attachDevice(entry_);
    ASSERT_TRUE(start());
    std::mutex mutex;
    std::vector<std::string> messages;
    const auto previous = zel::log::setSink([&](zel::log::Category category, zel::log::Level, std::string_view m) {
        std::lock_guard lock(mutex);
        if (category == zel::log::Category::Capture) messages.emplace_back(m);
    });
    const auto said = [&](const std::string &text) {
        std::lock_guard lock(mutex);
        for (const std::string &m : messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    };
    fs::create_directories(base_ / "blocked");
    std::ofstream(base_ / "blocked" / "pictures") << "a file where the folder would be";
    EXPECT_NE(StartAutoCollect(1, (base_ / "blocked" / "pictures").c_str()), 0);
    EXPECT_TRUE(zel::test::pumpUntil([&] { return said("capture: could not store "); }));
    StopAutoCollect();
    EXPECT_NE(StartAutoCollect(1, folder_.c_str()), 0);
    EXPECT_TRUE(zel::test::pumpUntil([&] { return said("capture: the camera delivers no new frames"); }));
    Uninitialize();  // ends the loops before the sink's state goes
    zel::log::setSink(previous);
}

TEST_F(BackgroundCaptureTest, ButtonPressStoresAPicture) {
    ASSERT_TRUE(start());
    EXPECT_NE(StartOutKeyCatch(folder_.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(names(folder_).empty());
    clock_.setLocalTime({2012, 3, 10, 8, 6, 0});
    ASSERT_TRUE(zel::sim::pressButton(zel::sim::devicePathOf(entry_)));
    EXPECT_TRUE(zel::test::pumpUntil([&] { return names(folder_).count("XXXX20120310080600.jpg") == 1; }));
    zel::sim::releaseButton(zel::sim::devicePathOf(entry_));
    StopAutoOutKeyCatch();
}

// A press gives one picture, however the watcher's polls fall within it: the library reports
// the button going down, not every frame that finds it down (holding it for a second and
// more repeats). The local time moves a second at a time meanwhile (the tick count stands),
// so that every picture taken would get a name of its own.
TEST_F(BackgroundCaptureTest, APressStoresOnePicture) {
    ASSERT_TRUE(start());
    EXPECT_NE(StartOutKeyCatch(folder_.c_str()), 0);
    const std::string camera = zel::sim::devicePathOf(entry_);
    const auto secondsPass = [&](int from, int count) {
        for (int s = from; s < from + count; ++s) {
            clock_.setLocalTime({2012, 3, 10, 8, 6, s});
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            zel_pump_messages(0);
        }
    };
    ASSERT_TRUE(zel::sim::pressButton(camera));
    secondsPass(0, 8);
    zel::sim::releaseButton(camera);
    ASSERT_TRUE(zel::test::pumpUntil([&] { return !names(folder_).empty(); }));
    secondsPass(8, 4);
    StopAutoOutKeyCatch();
    EXPECT_EQ(names(folder_).size(), 1u);
}

}  // namespace
