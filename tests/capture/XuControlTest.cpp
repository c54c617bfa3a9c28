// The extension-unit library as the capture library loads it: by name, functions by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "capture/uvcxu/XuCameras.h"
#include "platform/devices/DeviceIo.h"
#include "platform/dl/DynamicLibrary.h"
#include "platform/sim/SimUvcCamera.h"
#include "platform/sim/SimulatedDevices.h"

namespace {

using zel::dev::DeviceEntry;

// Loads the extension-unit library by its file name before each test. After each test, it detaches
// every camera through the library and then clears the device table.
class XuControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEL_UDEV", "0", 1);
        zel::dev::DeviceManager::instance().clear();
        library_ = zel::dl::DynamicLibrary::load("UVCXUControl.dll");
        ASSERT_TRUE(library_);
    }
    void TearDown() override {
        if (library_) library_->function<void (*)()>("DetachUVCDeviceALL")();
        zel::dev::DeviceManager::instance().clear();
    }
    // Looks a function up by name; a missing one fails the test and comes back null.
    template <typename F>
    F fn(const char *name) {
        auto f = library_->function<F>(name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    // Attaches a simulated UVC camera built from the section's defaults and returns it as a
    // SimUvcCamera, so a test can read its privacy state and press its button. The cast gives null
    // for any other device type.
    std::shared_ptr<zel::sim::SimUvcCamera> attach(const char *section, const char *instance, const char *name,
                                                   DeviceEntry::Privacy privacy = DeviceEntry::Privacy::Off) {
        DeviceEntry e = DeviceEntry::defaults(DeviceEntry::Model::Uvc, section);
        e.instance = instance;
        e.name = name;
        e.privacy = privacy;
        return std::dynamic_pointer_cast<zel::sim::SimUvcCamera>(zel::sim::attachDevice(e));
    }
    std::unique_ptr<zel::dl::DynamicLibrary> library_;
};

TEST_F(XuControlTest, CountsAndNamesTheCameras) {
    auto count = fn<int (*)()>("GetVMCUVCDevCount");
    auto name = fn<int (*)(int, char *, int)>("GetDevFriendlyNameByIndex");
    EXPECT_EQ(count(), 0);
    attach("a", "USB\\VID_0AC8&PID_3370\\1", "First");
    attach("b", "USB\\VID_0AC8&PID_3370\\2", "Second camera");
    EXPECT_EQ(count(), 2);
    // A null buffer of size 0 asks for the length: 13 for "Second camera", with no terminator
    // counted.
    const int length = name(1, nullptr, 0);
    ASSERT_EQ(length, 13);
    std::vector<char> buffer(size_t(length) + 1, 'x');
    EXPECT_EQ(name(1, buffer.data(), length), 13);
    EXPECT_EQ(std::string(buffer.data(), 13), "Second camera");
    EXPECT_EQ(buffer[13], 'x');  // nothing beyond the size given
    char small[4] = {'x', 'x', 'x', 'x'};
    // A buffer of 3 gets the first three characters and no terminator, while the full length 5 is
    // still returned.
    EXPECT_EQ(name(0, small, 3), 5);
    EXPECT_EQ(std::string(small, 4), "Firx");
    // An index past the last camera gives 0.
    EXPECT_EQ(name(2, nullptr, 0), 0);
}

TEST_F(XuControlTest, PrivacyAndSnapshotButton) {
    auto disable = fn<int (*)()>("Disable337Privacy");
    auto enable = fn<int (*)()>("Enable337Privacy");
    auto status = fn<int (*)(unsigned char *)>("GetSnapShotStatus");
    auto attachByIndex = fn<int (*)(int)>("AttachUVCDeviceByIndex");
    unsigned char down = 7;
    EXPECT_EQ(status(&down), 0);  // no camera

    auto first = attach("a", "USB\\VID_0AC8&PID_3370\\1", "First", DeviceEntry::Privacy::On);
    auto second = attach("b", "USB\\VID_0AC8&PID_3370\\2", "Second");
    // Disable turns the first camera's switch off, and enable turns the switches of both attached
    // cameras on. Only the low byte of these results is tested.
    EXPECT_NE(disable() & 0xFF, 0);
    EXPECT_FALSE(first->privacyOn());
    EXPECT_NE(enable() & 0xFF, 0);
    EXPECT_TRUE(first->privacyOn() && second->privacyOn());
    EXPECT_NE(disable() & 0xFF, 0);

    // The snapshot status reads the first camera's button until AttachUVCDeviceByIndex picks
    // another. Index 2, past the two cameras, is refused.
    EXPECT_EQ(status(&down), 1);
    EXPECT_EQ(down, 0);
    first->setButton(true);
    EXPECT_EQ(status(&down), 1);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(attachByIndex(1), 1);  // the second camera's button from now on
    EXPECT_EQ(status(&down), 1);
    EXPECT_EQ(down, 0);
    EXPECT_EQ(attachByIndex(2), 0);

    attach("c", "USB\\VID_0AC8&PID_3370\\3", "Locked", DeviceEntry::Privacy::Locked);
    // One locked camera makes disabling fail.
    EXPECT_EQ(disable() & 0xFF, 0);
}

TEST(XuCameras, IdListsKeepTheWellFormedPairs) {
    using Ids = std::vector<std::pair<unsigned, unsigned>>;
    EXPECT_EQ(zel::uvcxu::parseIdList("0ac8:3370"), (Ids{{0x0ac8, 0x3370}}));
    EXPECT_EQ(zel::uvcxu::parseIdList("0AC8:3370,046d:0825"), (Ids{{0x0ac8, 0x3370}, {0x046d, 0x0825}}));
    // Malformed entries are dropped: a word, a five-digit id, a dash as separator, trailing
    // characters and an empty entry.
    EXPECT_EQ(zel::uvcxu::parseIdList("junk,12345:1,0ac8-3370,1:2x,,1:2"), (Ids{{1, 2}}));
}

}  // namespace
