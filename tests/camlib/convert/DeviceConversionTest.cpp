// The camera classes convert through the conversion family: the still grabs and the stream
// of a simulated camera give the pictures the conversion functions make of its raw frames.
#include <atomic>
#include <mutex>

#include "camlib/convert/RangeWeights.h"
#include "camlib/convert/RotateMosaic.h"
#include "camlib/convert/StillInterpolation.h"
#include "camlib/convert/StillSmoothing.h"
#include "platform/sim/SimulatedDevices.h"
#include "tests/camlib/CamlibFixture.h"
#include "tests/camlib/convert/ConvertTestSupport.h"

namespace zel::camlib {
namespace {

// Each case names a simulated device instance, the mosaic phase its conversion is expected to use,
// and the frame size opened on it.
struct PhaseCase {
    const char *instance;
    MosaicPhase phase;
    int width, height;
};

class DeviceConversionTest : public test::CamlibTest, public ::testing::WithParamInterface<PhaseCase> {
protected:
    // A camera whose frames repeat exactly: no noise, no stuck pixels.
    HANDLE attach() {
        dev::DeviceEntry entry = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Raw, "sim");
        entry.instance = GetParam().instance;
        entry.noise = 0;
        entry.defects = 0;
        EXPECT_NE(sim::attachDevice(entry), nullptr);
        HANDLE h = nullptr;
        EXPECT_EQ(open(1, &h, GetParam().width, GetParam().height), XQ_OK);
        // Exposure and equal gains are fixed before any grab, so the raw frame and the later
        // pictures are taken under the same settings.
        info_.exposure = 10;
        info_.gainRed = info_.gainGreen = info_.gainBlue = 32;
        EXPECT_EQ(XQ_SetCapInfo(h, &info_), XQ_OK);
        return h;
    }
    // These are the bytes of the 24-bit picture proper, without the two spare rows that
    // test::pictureBuffer adds.
    size_t pictureBytes() const { return 3 * static_cast<size_t>(GetParam().width) * GetParam().height; }
};

TEST_P(DeviceConversionTest, StillGrabIsTheInterpolatedAndSmoothedRawFrame) {
    const PhaseCase c = GetParam();
    HANDLE h = attach();
    // The raw frame read here into frame_ is the input of the conversion run by hand below.
    ASSERT_EQ(XQ_GetRawFrame(h, &info_), XQ_OK);
    std::vector<uint8_t> expected = test::pictureBuffer(c.width, c.height);
    const test::RangeTables tables;
    // The still uses contrast 16 and the integer range weights.
    stillInterpolate(FrameConverter(c.phase), c.width, c.height, expected.data(), frame_.data(), 16,
                     tables.weightsInt.data());
    stillSmooth(expected.data(), c.width, c.height);
    // Dropping the two spare rows makes the size match what XQ_GetRgbFrame fills.
    expected.resize(pictureBytes());

    std::vector<uint8_t> picture(pictureBytes());
    ASSERT_EQ(XQ_GetRgbFrame(h, &info_, picture.data(), 0), XQ_OK);
    EXPECT_EQ(picture, expected);
    // A lit page: the picture is far from black.
    size_t sum = 0;
    for (uint8_t v : picture) sum += v;
    // The mean must be above 40 per byte; for 640 x 480 the sum must exceed 921600 x 40 =
    // 36864000.
    EXPECT_GT(sum, picture.size() * 40);
}

TEST_P(DeviceConversionTest, JvrGrabTurnsTheFrame) {
    const PhaseCase c = GetParam();
    HANDLE h = attach();
    ASSERT_EQ(XQ_GetRawFrame(h, &info_), XQ_OK);
    int w = c.width, hgt = c.height;
    // This holds the frame plus two rows of width bytes.
    std::vector<uint8_t> turned(frame_.size() + 2 * static_cast<size_t>(c.width));
    // Flip 4 turns the mosaic into turned. w and hgt are variables handed to the call and are then
    // used to convert the turned frame.
    rotateMosaic(w, hgt, turned.data(), frame_.data(), 4);
    std::vector<uint8_t> expected = test::pictureBuffer(w, hgt);
    FrameConverter(c.phase).convertStill(w, hgt, expected.data(), turned.data(), 16);
    stillSmooth(expected.data(), w, hgt);
    // The turned picture has the same 3 x width x height bytes, so pictureBytes still gives its
    // size.
    expected.resize(pictureBytes());

    std::vector<uint8_t> picture(pictureBytes());
    ASSERT_EQ(XQ_GetRgbFrameJVR(h, &info_, picture.data(), 0, 4), XQ_OK);
    EXPECT_EQ(picture, expected);
}

std::mutex gFrameLock;
std::vector<uint8_t> gFrame;
std::atomic<int> gFrames{0};
// The picture is copied under gFrameLock, and gFrames counts the calls. context points at the byte
// count, so only the picture proper is kept.
void keepFrame(BYTE *picture, uintptr_t, void *context) {
    std::lock_guard lock(gFrameLock);
    gFrame.assign(picture, picture + *static_cast<size_t *>(context));
    ++gFrames;
}

TEST_P(DeviceConversionTest, StreamShowsTheConvertedFrame) {
    const PhaseCase c = GetParam();
    HANDLE h = attach();
    ASSERT_EQ(XQ_GetRawFrame(h, &info_), XQ_OK);
    std::vector<uint8_t> expected = test::pictureBuffer(c.width, c.height);
    test::OwnedSharpPlanes planes(c.width, c.height);
    // The conversion runs on a copy, so frame_ stays as grabbed.
    std::vector<uint8_t> mosaic = frame_;
    FrameConverter(c.phase).convertFrame(c.width, c.height, expected.data(), mosaic.data(), 16, 0, 0, planes.view);
    expected.resize(pictureBytes());

    size_t bytes = pictureBytes();
    // The counter is reset before the callback is set, so the wait below counts only frames of
    // this view.
    gFrames = 0;
    XQ_SetFrameCallBack(h, keepFrame, &bytes);
    ASSERT_EQ(XQ_StartView(h, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    // The test waits for at least two frames and stops the view. It then reads the kept frame
    // under the same lock the callback takes.
    EXPECT_TRUE(eventually([] { return gFrames >= 2; }));
    XQ_StopView(h);
    std::lock_guard lock(gFrameLock);
    EXPECT_EQ(gFrame, expected);
}

// The three cases cover the three phases, all at 640 x 480.
INSTANTIATE_TEST_SUITE_P(Classes, DeviceConversionTest,
                         ::testing::Values(PhaseCase{"USB\\VID_1578&PID_0076\\2", MosaicPhase::Rggb, 640, 480},
                                           PhaseCase{"USB\\VID_FEA7&PID_0020\\4", MosaicPhase::Gbrg, 640, 480},
                                           PhaseCase{"USB\\VID_FEA7&PID_0050\\6", MosaicPhase::Grbg, 640, 480}));

}  // namespace
}  // namespace zel::camlib
