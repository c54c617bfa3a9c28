// The library on the simulated raw-sensor cameras: every device type opens, grabs its largest
// frame and streams it.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "platform/sim/SimulatedDevices.h"
#include "tests/camlib/CamlibFixture.h"

using namespace zel;
using namespace zel::camlib;
using namespace zel::camlib::test;

namespace {

struct TypeCase {
    const char *instance;
    int type;
    int width, height;
};
void PrintTo(const TypeCase &c, std::ostream *os) { *os << "type" << c.type << "_" << c.width << "x" << c.height; }

class SimulatedCameraTest : public CamlibTest, public ::testing::WithParamInterface<TypeCase> {};

std::atomic<int> gFrames{0};
void countFrame(BYTE *, uintptr_t, void *) { ++gFrames; }

}  // namespace

TEST_P(SimulatedCameraTest, OpensGrabsAndStreamsTheLargestFrame) {
    const TypeCase c = GetParam();
    dev::DeviceEntry entry;
    entry.section = "sim";
    entry.instance = c.instance;
    ASSERT_NE(sim::attachDevice(entry), nullptr);
    HANDLE h;
    ASSERT_EQ(open(1, &h, c.width, c.height), XQ_OK);
    int type = -1;
    XQ_GetDeviceType(h, &type);
    EXPECT_EQ(type, c.type);

    // A still grab of the largest frame with the view stopped: the sensor shows a lit page.
    info_.exposure = 10;
    info_.gainRed = info_.gainGreen = info_.gainBlue = 32;
    ASSERT_EQ(XQ_SetCapInfo(h, &info_), XQ_OK);
    ASSERT_EQ(XQ_GetRawFrame(h, &info_), XQ_OK);
    long sum = 0;
    for (uint8_t v : frame_) sum += v;
    EXPECT_GT(sum, long(frame_.size()) * 40);

    gFrames = 0;
    XQ_SetFrameCallBack(h, countFrame, nullptr);
    ASSERT_EQ(XQ_StartView(h, "", 0, 0, 0, 640, 480, fakeWindow(), 0), XQ_OK);
    EXPECT_TRUE(eventually([] { return gFrames >= 2; }));
    EXPECT_EQ(XQ_StopView(h), XQ_OK);
}

INSTANTIATE_TEST_SUITE_P(Types, SimulatedCameraTest,
                         ::testing::Values(TypeCase{"USB\\VID_0100&PID_0010\\1", 1, 1280, 1024},
                                           TypeCase{"USB\\VID_1578&PID_0076\\2", 2, 2048, 1536},
                                           TypeCase{"USB\\VID_FEA7&PID_1301\\3", 3, 1280, 1024},
                                           TypeCase{"USB\\VID_FEA7&PID_0020\\4", 4, 1600, 1200},
                                           TypeCase{"USB\\VID_FEA7&PID_0031\\5", 5, 2048, 1536},
                                           TypeCase{"USB\\VID_FEA7&PID_0050\\6", 6, 2592, 1944},
                                           TypeCase{"USB\\VID_FEA7&PID_3113\\7", 0, 2592, 1944}));

TEST_F(CamlibTest, StillGrabsWhileTheViewRunsGetTheNextFrame) {
    // A frame every 120 ms: within a grab's 30 reads (about 150 ms) comes one frame only, which
    // the streaming thread must leave to the grab.
    dev::DeviceEntry entry = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Raw, "slow");
    entry.fault = dev::DeviceEntry::FaultKind::Slow;
    entry.faultValue = 120;
    ASSERT_NE(sim::attachDevice(entry), nullptr);
    HANDLE h;
    ASSERT_EQ(open(1, &h), XQ_OK);
    gFrames = 0;
    XQ_SetFrameCallBack(h, countFrame, nullptr);
    ASSERT_EQ(XQ_StartView(h, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(XQ_GetRawFrame(h, &info_), XQ_OK) << i;
    // The preview goes on between the grabs.
    const int shown = gFrames;
    EXPECT_TRUE(eventually([&] { return gFrames > shown; }));
    EXPECT_EQ(XQ_StopView(h), XQ_OK);
}

// A still that cannot be written whole fails the call and keeps any old file.
TEST_F(CamlibTest, AStillThatCannotBeWrittenFailsTheCall) {
    attachSimulated("USB\\VID_FEA7&PID_0031\\1");
    HANDLE h;
    ASSERT_EQ(open(1, &h, 640, 480), XQ_OK);
    const std::string missing = (std::filesystem::temp_directory_path() / "zel-no-such-folder" / "x").string();
    std::vector<BYTE> copy(size_t(2048) * 1536 * 3);
    EXPECT_EQ(XQ_GetRgbFrameToJpeg(h, &info_, nullptr, (missing + ".jpg").c_str(), 80), XQ_ERR_HANDLE);
    EXPECT_EQ(XQ_GetRgbFrameToBmp(h, &info_, copy.data(), (missing + ".bmp").c_str(), 0), XQ_ERR_HANDLE);
    EXPECT_EQ(XQ_GetRawFrameToBmp(h, &info_, (missing + ".bmp").c_str()), XQ_ERR_HANDLE);
    EXPECT_EQ(XQ_GetRgbFrameToJpegJVR(h, &info_, nullptr, (missing + ".jpg").c_str(), 80, 0, 0), XQ_ERR_HANDLE);
    // The same calls into a folder that exists succeed.
    const std::string good =
        (std::filesystem::temp_directory_path() / ("zel-still-" + std::to_string(getpid()))).string();
    EXPECT_EQ(XQ_GetRgbFrameToJpeg(h, &info_, nullptr, (good + ".jpg").c_str(), 80), XQ_OK);
    EXPECT_GT(std::filesystem::file_size(good + ".jpg"), 1000u);
    std::filesystem::remove(good + ".jpg");
}

// Frames have even sides: a still grab of an odd size is refused like any impossible size.
TEST_F(CamlibTest, StillGrabsOfAnOddSizeAreRefused) {
    attachSimulated("USB\\VID_FEA7&PID_0031\\1");
    HANDLE h;
    ASSERT_EQ(open(1, &h, 640, 480), XQ_OK);
    for (const auto &[width, height] : {std::pair{640, 479}, std::pair{639, 480}}) {
        std::vector<BYTE> frame(size_t(width) * size_t(height));
        CapInfo odd = info_;
        odd.frameBuffer = frame.data();
        odd.width = width;
        odd.height = height;
        EXPECT_EQ(XQ_GetRawFrame(h, &odd), XQ_ERR_FRAME_SIZE) << width << "x" << height;
        // The still calls with modes report every failed grab as such.
        EXPECT_EQ(XQ_GetRgbFrameToJpegJVR(h, &odd, nullptr, "/tmp/zel-odd.jpg", 80, 0, 0), XQ_ERR_HANDLE);
        EXPECT_FALSE(std::filesystem::exists("/tmp/zel-odd.jpg"));
    }
    EXPECT_EQ(XQ_GetRawFrame(h, &info_), XQ_OK);
}
