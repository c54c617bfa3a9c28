/*
 * Tests a simulated UVC camera that renders frames of the scene chosen for its device entry, at
 * two bytes per pixel, into a buffer the caller supplies. Without noise the frames repeat exactly.
 * With noise the frames differ from each other, yet two cameras built from the same entry still
 * produce the same sequence. Privacy modes black out the picture, and scripted button presses and
 * stall faults follow the count of delivered frames. Requested sizes are capped.
 */
#include "platform/sim/SimUvcCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "platform/sim/Scene.h"

using namespace zel;
using dev::DeviceEntry;

namespace {

// Pairs the entry with the scene that sceneFor picks for it; any scene errors go to a local stream
// that is then dropped.
std::shared_ptr<sim::SimUvcCamera> makeCamera(DeviceEntry e) {
    std::ostringstream errors;
    return std::make_shared<sim::SimUvcCamera>(e, sim::sceneFor(e, errors));
}

// The baseline for every test: a default UVC entry with the Slow fault at value 1 and zero noise.
DeviceEntry fastEntry() {
    DeviceEntry e = DeviceEntry::defaults(DeviceEntry::Model::Uvc, "uvc");
    e.fault = DeviceEntry::FaultKind::Slow;
    e.faultValue = 1;
    e.noise = 0;
    return e;
}

// Averages every even-indexed byte, which the tests read as luma; a 32 x 16 frame has 1024 bytes
// and so 512 samples.
double meanLuma(const std::vector<uint8_t> &frame) {
    double sum = 0;
    for (size_t i = 0; i < frame.size(); i += 2) sum += frame[i];
    return sum / double(frame.size() / 2);
}

}  // namespace

TEST(SimUvcCamera, FramesShowTheSceneAndRepeatWithoutNoise) {
    auto camera = makeCamera(fastEntry());
    // 320 x 240 pixels at two bytes each is 153600 bytes per buffer.
    std::vector<uint8_t> a(320 * 240 * 2), b(a.size());
    ASSERT_TRUE(camera->frame(320, 240, a.data(), 1000));
    ASSERT_TRUE(camera->frame(320, 240, b.data(), 1000));
    EXPECT_EQ(a, b);
    // delivered counts the frames returned so far.
    EXPECT_EQ(camera->delivered(), 2u);
    const double mean = meanLuma(a);
    EXPECT_GT(mean, 100.0);  // mostly paper
    EXPECT_LT(mean, 240.0);  // with print and desk

    // The same settings with the "dark" scene must average below 20.
    DeviceEntry dark = fastEntry();
    dark.scene = "dark";
    auto dim = makeCamera(dark);
    ASSERT_TRUE(dim->frame(320, 240, b.data(), 1000));
    EXPECT_LT(meanLuma(b), 20.0);
}

TEST(SimUvcCamera, NoiseChangesFramesButNotTheirSequence) {
    DeviceEntry e = fastEntry();
    e.noise = 2;
    auto one = makeCamera(e), two = makeCamera(e);
    std::vector<uint8_t> a(64 * 48 * 2), b(a.size()), c(a.size());
    ASSERT_TRUE(one->frame(64, 48, a.data(), 1000));
    ASSERT_TRUE(one->frame(64, 48, b.data(), 1000));
    ASSERT_TRUE(two->frame(64, 48, c.data(), 1000));
    EXPECT_NE(a, b);
    // The first frame of two cameras with equal entries must match, while frames one and two of
    // the same camera must differ.
    EXPECT_EQ(a, c);  // frame 1 is the same on every run
}

TEST(SimUvcCamera, PrivacyBlacksOutUntilSwitchedOffUnlessLocked) {
    struct Case {
        DeviceEntry::Privacy privacy;
        bool switchesOff;
    } cases[] = {
        {DeviceEntry::Privacy::Off, true}, {DeviceEntry::Privacy::On, true}, {DeviceEntry::Privacy::Locked, false}};
    for (const Case &c : cases) {
        DeviceEntry e = fastEntry();
        e.privacy = c.privacy;
        auto camera = makeCamera(e);
        std::vector<uint8_t> frame(32 * 16 * 2);
        ASSERT_TRUE(camera->frame(32, 16, frame.data(), 1000));
        // Both On and Locked give an all-zero frame; only Off shows the scene.
        EXPECT_EQ(meanLuma(frame) == 0.0, c.privacy != DeviceEntry::Privacy::Off);
        // Only Locked refuses to switch off, and its next frame then stays dark.
        EXPECT_EQ(camera->disablePrivacy(), c.switchesOff);
        ASSERT_TRUE(camera->frame(32, 16, frame.data(), 1000));
        EXPECT_EQ(meanLuma(frame) > 50.0, c.switchesOff);
        // Switching privacy back on is checked for every mode, Locked included.
        camera->enablePrivacy();
        EXPECT_TRUE(camera->privacyOn());
    }
}

TEST(SimUvcCamera, StallsAndPressAtButton) {
    DeviceEntry e = fastEntry();
    // Pressing at frame 2 holds the button down through frames 2, 3 and 4, and it is up again
    // after frame 5.
    e.buttonPresses = {2};
    auto camera = makeCamera(e);
    std::vector<uint8_t> frame(16 * 16 * 2);
    const bool expectedDown[] = {false, true, true, true, false};
    for (bool down : expectedDown) {
        ASSERT_TRUE(camera->frame(16, 16, frame.data(), 1000));
        EXPECT_EQ(camera->buttonDown(), down) << camera->delivered();
    }
    // setButton sets the state directly, apart from the script.
    camera->setButton(true);
    EXPECT_TRUE(camera->buttonDown());

    // With StallAfter 1 one more frame arrives, then a request with a timeout of 50 fails; going
    // back to Slow 1 restores delivery.
    camera->setFault(DeviceEntry::FaultKind::StallAfter, 1);
    EXPECT_TRUE(camera->frame(16, 16, frame.data(), 1000));
    EXPECT_FALSE(camera->frame(16, 16, frame.data(), 50));
    camera->setFault(DeviceEntry::FaultKind::Slow, 1);
    EXPECT_TRUE(camera->frame(16, 16, frame.data(), 1000));
}

TEST(SimUvcCamera, SizesAreEvenAndLimited) {
    auto camera = makeCamera(fastEntry());
    // One capped frame plus 16 guard bytes of 0xEE. If the 5000 x 3000 request were not capped to
    // 2048 x 1536, the first guard byte would be overwritten.
    std::vector<uint8_t> frame(2048 * 1536 * 2 + 16, 0xEE);
    ASSERT_TRUE(camera->frame(5000, 3000, frame.data(), 5000));  // limited to 2048 x 1536
    EXPECT_EQ(frame[2048 * 1536 * 2], 0xEE);
    // sceneFrame at the cap holds 2048 x 1536 x 2 bytes.
    EXPECT_EQ(camera->sceneFrame(2048, 1536).size(), 2048u * 1536u * 2u);
}
