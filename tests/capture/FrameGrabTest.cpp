// Grabs through the exports, as a caller sees them: a device table with a simulated UVC
// camera (no noise, so every frame is the same picture), the caller's window made with the
// window layer, pictures read back from bmpBuffer, files and djpeg.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Capture.h"
#include "CaptureTestSupport.h"
#include "tests/support/Wait.h"
#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimulatedDevices.h"
#include "tests/platform/QuadrantCard.h"
#include "zel/window.h"

namespace {

namespace fs = std::filesystem;
using zel::dev::DeviceEntry;
using namespace zel::capture::test;

constexpr size_t bufferSize = CAPTURE_BMP_BUFFER_BYTES;

// A 24-bit BMP file image as a picture addressed from the top left.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    explicit Picture(const uint8_t *file) {
        width = int(u32(file + 18));
        height = int(u32(file + 22));
        const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
        bytes.assign(file, file + u32(file + 10) + stride * size_t(height));
    }
    uint32_t at(int x, int y) const {
        const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
        const uint8_t *p = bytes.data() + u32(bytes.data() + 10) + size_t(height - 1 - y) * stride + size_t(x) * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
};

std::vector<uint8_t> readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FrameGrabTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEL_UDEV", "0", 1);
        zel::dev::DeviceManager::instance().clear();
        directory_ = fs::temp_directory_path() / ("zel-grab-" + std::to_string(getpid()));
        fs::create_directories(directory_);
        buffer_.assign(bufferSize, 0);
    }
    void TearDown() override {
        Uninitialize();
        if (parent_) zel_destroy_window(parent_);
        zel::dev::DeviceManager::instance().clear();
        fs::remove_all(directory_);
    }

    // Connects a camera and waits for its first frame (a camera that never delivers one:
    // returns after connecting).
    bool start(int width, int height, int windowWidth = 640, int windowHeight = 480, bool delivers = true) {
        entry_ = steadyCamera();
        if (card_) entry_.scene = "quadrants", entry_.evenLight = true;
        if (!delivers) entry_.fault = DeviceEntry::FaultKind::Stall;
        zel::sim::attachDevice(entry_);
        parent_ = zel_create_window(windowWidth, windowHeight);
        context_ = CaptureContext{};
        context_.requestedWidth = width;
        context_.requestedHeight = height;
        context_.bmpBuffer = buffer_.data();
        if (!(Initialize(parent_, &status_, &context_, nullptr) & 0xFF)) return false;
        if (!delivers) return true;
        // The first frame has been fetched once a grab succeeds.
        return zel::test::pumpUntil([&] { return GetRawFrame(&context_) & 0xFF; });
    }
    Picture whole() {
        EXPECT_TRUE(GetRawFrame(&context_) & 0xFF);
        return Picture(buffer_.data());
    }
    Picture selection() {
        EXPECT_TRUE(GetRawFrameBySelect(&context_) & 0xFF);
        return Picture(buffer_.data());
    }

    bool card_ = false;  // the camera looks at the quadrants card under even light
    DeviceEntry entry_;
    fs::path directory_;
    std::vector<uint8_t> buffer_;
    HWND parent_ = nullptr;
    CaptureContext context_{};
    int status_ = 0;
};

TEST_F(FrameGrabTest, QuarterTurnOfTheLargestFrameFillsTheBuffer) {
    ASSERT_TRUE(start(2048, 1536));  // a new window counts one quarter turn
    const fs::path file = directory_ / "whole.bmp";
    ASSERT_TRUE(GetRawFrameToBmp(&context_, file.c_str()) & 0xFF);
    EXPECT_EQ(context_.bmpBytes, 9437238);
    const Picture p(buffer_.data());
    EXPECT_EQ(p.width, 1536);
    EXPECT_EQ(p.height, 2048);
    const std::vector<uint8_t> written = readFile(file);
    EXPECT_TRUE(written.size() == 9437238 && std::memcmp(written.data(), buffer_.data(), written.size()) == 0);
}

TEST_F(FrameGrabTest, GrabsAreTurnedAsThePreview) {
    ASSERT_TRUE(start(320, 240));
    RotateNature();
    const Picture upright = whole();
    ASSERT_EQ(upright.width, 320);
    ASSERT_EQ(upright.height, 240);
    // Counter k turns the picture k quarter turns clockwise.
    for (int k = 1; k <= 3; ++k) {
        RotationVideo(0);
        const Picture turned = whole();
        const bool quarter = k % 2;
        ASSERT_EQ(turned.width, quarter ? 240 : 320) << k;
        ASSERT_EQ(turned.height, quarter ? 320 : 240) << k;
        int mismatches = 0;
        for (int y = 0; y < turned.height; ++y)
            for (int x = 0; x < turned.width; ++x) {
                int sx = x, sy = y;
                if (k == 1) sx = y, sy = 239 - x;
                if (k == 2) sx = 319 - x, sy = 239 - y;
                if (k == 3) sx = 319 - y, sy = x;
                mismatches += turned.at(x, y) != upright.at(sx, sy);
            }
        EXPECT_EQ(mismatches, 0) << k;
    }
}

// Every kind of grab at every turn shows the card as the camera sees it: unturned, the camera
// on its stand sees the card turned a quarter turn anticlockwise. 318 x 238 pixels: rows of
// 954 bytes, and of 714 once turned, are padded to a multiple of 4.
TEST_F(FrameGrabTest, GrabsShowTheCardAtEveryTurn) {
    using namespace zel::sim::test;
    card_ = true;
    ASSERT_TRUE(start(318, 238));
    RotateNature();
    const fs::path old = fs::current_path();
    fs::current_path(directory_);  // JPEG grabs pass through tmp.bmp in the current folder
    const std::string bmp = (directory_ / "grab.bmp").string(), jpg = (directory_ / "grab.jpg").string();
    const auto jpeg = [&] { return decodeWith("djpeg -pnm '" + jpg + "'"); };
    for (int turns = 0; turns < 4; ++turns) {
        if (turns > 0) RotationVideo(0);
        const int width = turns % 2 ? 238 : 318, height = turns % 2 ? 318 : 238;
        ASSERT_TRUE(zel::test::pumpUntil([&] { return whole().width == width; })) << turns;
        const Framing all{width, height, (turns + 3) % 4, 0, 0};
        EXPECT_EQ(compareWithCard(fromBmp(buffer_.data()), all, 6), "") << "buffer, turns " << turns;
        ASSERT_TRUE(GetRawFrameToBmp(&context_, bmp.c_str()) & 0xFF);
        EXPECT_EQ(compareWithCard(fromBmp(readFile(bmp).data()), all, 6), "") << "BMP, turns " << turns;
        ASSERT_TRUE(GetRgbFrameToJpeg(jpg.c_str()) & 0xFF);
        EXPECT_EQ(compareWithCard(jpeg(), all, 20), "") << "JPEG, turns " << turns;

        // A selection of odd width across the middle of the turned picture.
        const Framing part{width, height, (turns + 3) % 4, width / 5, height / 6};
        const int partWidth = width / 2 + 1, partHeight = height / 2;
        ASSERT_TRUE(SetSlelectedArea(part.left, part.top, partWidth, partHeight) & 0xFF);
        ASSERT_TRUE(zel::test::pumpUntil([&] { return selection().width == partWidth; })) << turns;
        EXPECT_EQ(selection().height, partHeight);
        ASSERT_TRUE(GetRawFrameBySelectToBmp(&context_, bmp.c_str()) & 0xFF);
        EXPECT_EQ(compareWithCard(fromBmp(readFile(bmp).data()), part, 6), "") << "selection BMP, turns " << turns;
        ASSERT_TRUE(GetRgbFrameBySelectToJpeg(&context_, jpg.c_str()) & 0xFF);
        EXPECT_EQ(compareWithCard(jpeg(), part, 20), "") << "selection JPEG, turns " << turns;
        EXPECT_TRUE(CancelSelected() & 0xFF);
    }
    fs::current_path(old);
}

TEST_F(FrameGrabTest, GrabsDuringATurnAreNeverScrambled) {
    ASSERT_TRUE(start(320, 240));
    RotateNature();
    const Picture upright = whole();
    // Until the next frame after a turn, the preview's format still describes the picture
    // of the former rotation; grabs in that moment must read the frame as delivered.
    const auto turnedBy = [&](const Picture &p, int k) {
        const bool quarter = k % 2;
        if (p.width != (quarter ? 240 : 320) || p.height != (quarter ? 320 : 240)) return false;
        for (int y = 0; y < p.height; y += 3)
            for (int x = 0; x < p.width; x += 3) {
                int sx = x, sy = y;
                if (k == 1) sx = y, sy = 239 - x;
                if (k == 2) sx = 319 - x, sy = 239 - y;
                if (k == 3) sx = 319 - y, sy = x;
                if (p.at(x, y) != upright.at(sx, sy)) return false;
            }
        return true;
    };
    std::atomic<bool> turning{true};
    std::thread turner([&] {
        for (int i = 0; i < 8; ++i) RotationVideo(0);
        turning = false;
    });
    int scrambled = 0, grabs = 0;
    while (turning) {
        if (!(GetRawFrame(&context_) & 0xFF)) continue;
        const Picture p(buffer_.data());
        scrambled += !(turnedBy(p, 0) || turnedBy(p, 1) || turnedBy(p, 2) || turnedBy(p, 3));
        ++grabs;
    }
    turner.join();
    EXPECT_GT(grabs, 0);
    EXPECT_EQ(scrambled, 0) << "of " << grabs;
}

TEST_F(FrameGrabTest, SelectionIsCutOutAndClipped) {
    ASSERT_TRUE(start(320, 240));
    RotateNature();
    const Picture upright = whole();
    // No box: the whole frame.
    EXPECT_TRUE(CancelSelected() & 0xFF);
    EXPECT_EQ(selection().bytes, upright.bytes);

    struct Case {
        int x, y, width, height, expectWidth, expectHeight;
    };
    // The preview is 480 high for a frame of 240: the box is in window pixels at scale 2.
    for (const Case c : {Case{20, 30, 100, 80, 100, 80}, Case{300, 200, 100, 100, 20, 40}}) {
        ASSERT_TRUE(SetSlelectedArea(c.x, c.y, c.width, c.height) & 0xFF);
        ASSERT_TRUE(zel::test::pumpUntil([&] { return selection().width == c.expectWidth; })) << c.x;
        const Picture part = selection();
        ASSERT_EQ(part.height, c.expectHeight);
        int mismatches = 0;
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) mismatches += part.at(x, y) != upright.at(c.x + x, c.y + y);
        EXPECT_EQ(mismatches, 0) << c.x;
    }
    EXPECT_TRUE(CancelSelected() & 0xFF);
    EXPECT_EQ(selection().bytes, upright.bytes);
}

TEST_F(FrameGrabTest, AreasAreClampedScaledAndClipped) {
    // The largest frame shown 768 high: scale 0.5.
    ASSERT_TRUE(start(2048, 1536, 1024, 768));
    RotateNature();
    const Picture upright = whole();
    // Before any area is set, the first frame places the default: 480 x 640 at the corner.
    EXPECT_TRUE(zel::test::pumpUntil([&] { return selection().width == 480 && selection().height == 640; }));
    struct Case {
        int x, y, width, height;                   // as asked
        int left, top, expectWidth, expectHeight;  // the part stored
    } cases[] = {
        // The box (10, 15)-(750, 1000) reaches past the bottom and is clipped there.
        {20, 30, 1480, 1970, 20, 30, 1480, 1536 - 30},
        // Out-of-range values are replaced: (480, 640, 480, 640).
        {-5, 2500, 0, 3000, 480, 640, 480, 640},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(SetSlelectedArea(c.x, c.y, c.width, c.height) & 0xFF);
        ASSERT_TRUE(zel::test::pumpUntil([&] { return selection().width == c.expectWidth; })) << c.x;
        const Picture part = selection();
        EXPECT_EQ(part.height, c.expectHeight) << c.x;
        int mismatches = 0;
        for (int y = 0; y < part.height; y += 7)
            for (int x = 0; x < part.width; x += 5) mismatches += part.at(x, y) != upright.at(c.left + x, c.top + y);
        EXPECT_EQ(mismatches, 0) << c.x;
    }
}

TEST_F(FrameGrabTest, PausedPreviewGrabsNothing) {
    ASSERT_TRUE(start(320, 240));
    const int before = context_.bmpBytes;
    StopView();
    std::memset(buffer_.data(), 0x5A, 64);
    EXPECT_FALSE(GetRawFrame(&context_) & 0xFF);
    EXPECT_FALSE(GetRawFrameBySelect(&context_) & 0xFF);
    EXPECT_FALSE(GetRgbFrameToJpeg((directory_ / "x.jpg").c_str()) & 0xFF);
    EXPECT_EQ(context_.bmpBytes, before);
    EXPECT_EQ(buffer_[0], 0x5A);
    StartView();
    EXPECT_TRUE(GetRawFrame(&context_) & 0xFF);
}

TEST_F(FrameGrabTest, NothingIsStoredBeforeTheCamerasFirstFrame) {
    ASSERT_TRUE(start(320, 240, 640, 480, false));
    EXPECT_FALSE(GetRawFrameToBmp(&context_, (directory_ / "black.bmp").c_str()) & 0xFF);
    EXPECT_FALSE(GetRawFrameBySelect(&context_) & 0xFF);
    EXPECT_EQ(context_.bmpBytes, 0);
    EXPECT_FALSE(fs::exists(directory_ / "black.bmp"));
}

// The BMP handed to the converter is private to each grab: created anew in the temporary
// folder and removed afterwards; a "tmp.bmp" planted in the current folder (here a link to
// another file) is neither used nor followed.
TEST_F(FrameGrabTest, JpegGrabsDecodeAndLeaveNoTemporaryFile) {
    ASSERT_TRUE(start(320, 240));
    const fs::path old = fs::current_path();
    const fs::path work = directory_ / "work", temporary = directory_ / "temporary";
    fs::create_directories(work);
    fs::create_directories(temporary);
    std::ofstream(directory_ / "victim.txt") << "precious";
    fs::create_symlink(directory_ / "victim.txt", work / "tmp.bmp");
    const char *oldTmpdir = std::getenv("TMPDIR");
    const std::string savedTmpdir = oldTmpdir ? oldTmpdir : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    fs::current_path(work);
    const fs::path first = directory_ / "a.jpg", second = directory_ / "b.jpg";
    EXPECT_TRUE(GetRgbFrameToJpeg(first.c_str()) & 0xFF);
    ASSERT_TRUE(SetSlelectedArea(10, 10, 100, 60) & 0xFF);
    ASSERT_TRUE(zel::test::pumpUntil([&] { return selection().width == 100; }));
    EXPECT_TRUE(GetRgbFrameBySelectToJpeg(&context_, second.c_str()) & 0xFF);
    fs::current_path(old);
    if (oldTmpdir) setenv("TMPDIR", savedTmpdir.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(temporary));
    EXPECT_EQ(readFile(directory_ / "victim.txt").size(), 8u);
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1);

    struct Case {
        fs::path file;
        const char *size;
    };
    for (const Case &c : {Case{first, "240 320"}, Case{second, "100 60"}}) {
        const std::string command = "djpeg -pnm '" + c.file.string() + "' | head -c 20";
        FILE *pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char header[32] = {};
        const size_t n = fread(header, 1, sizeof header - 1, pipe);
        pclose(pipe);
        EXPECT_EQ(std::string(header, n).substr(0, 3), "P6\n");
        EXPECT_NE(std::string(header, n).find(c.size), std::string::npos) << header;
    }
}

}  // namespace
