/*
 * Tests how simulated devices reach DeviceManager. A device table named by ZEL_DEVICES is read at
 * the first enumeration, with udev sources turned off. Raw cameras are listed in the raw-camera
 * class and UVC cameras in the USB class, each under a Windows-style path. An entry with a bad
 * value is reported on stderr and left out. Tests can also attach, find and detach devices
 * directly, and a handle opened earlier keeps working after its device is detached.
 */
#include "platform/sim/SimulatedDevices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimRawCamera.h"
#include "platform/sim/SimUvcCamera.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

using namespace zel;
using dev::DeviceEntry;

namespace {

class SimulatedDevicesTest : public ::testing::Test {
protected:
    // The manager is a process-wide instance, so clearing it before and after each test keeps
    // devices from passing between tests.
    void SetUp() override { dev::DeviceManager::instance().clear(); }
    void TearDown() override { dev::DeviceManager::instance().clear(); }
    // Writes a device table and makes the next enumeration read it.
    void useTable(const std::string &text) {
        // ZEL_UDEV=0 keeps the host's devices out of the lists, and restarting the sources makes
        // the next enumeration read the new table.
        env.set("ZEL_DEVICES", scratch.write("devices.ini", text)).set("ZEL_UDEV", "0");
        dev::DeviceManager::instance().restartSources();
    }
    test::ScopedEnv env;
    test::ScratchDir scratch;
};

}  // namespace

TEST_F(SimulatedDevicesTest, TheTableIsAttachedAtTheFirstEnumeration) {
    useTable(
        "[camera1]\nmodel=raw\ninstance=USB\\VID_FEA7&PID_0030\\6&2A3B4C5D&0&1\nname=DV7-P Document Camera\n"
        "[camera2]\nmodel=uvc\ninstance=USB\\VID_0AC8&PID_3370\\5&1F2E3D4C&0&2\n"
        "[camera3]\nmodel=raw\ninstance=USB\\VID_FEA7&PID_0050\\1\nnoise=loud\n"
        "[camera4]\nmodel=raw\ninstance=USB\\VID_FEA7&PID_0020\\2\n");
    // Errors in table entries are written to stderr, so it is captured around the enumeration.
    testing::internal::CaptureStderr();
    auto cameras = dev::DeviceManager::instance().presentInterfaces(dev::classes::rawCamera());
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(cameras);
    // camera2 is UVC and camera3 is rejected for its noise value, which leaves camera1 and camera4
    // in table order.
    ASSERT_EQ(cameras->size(), 2u);
    const dev::InterfaceRecord &first = (*cameras)[0];
    EXPECT_EQ(first.devicePath, "\\\\?\\usb#vid_fea7&pid_0030#6&2a3b4c5d&0&1#{00873fdf-61a8-11d1-aa5e-00c94fb1728b}");
    EXPECT_EQ(first.instanceId, "USB\\VID_FEA7&PID_0030\\6&2A3B4C5D&0&1");
    EXPECT_EQ(first.friendlyName, "DV7-P Document Camera");
    EXPECT_FALSE(first.description.empty());
    EXPECT_EQ((*cameras)[1].instanceId, "USB\\VID_FEA7&PID_0020\\2");
    EXPECT_NE(errors.find("[camera3] noise:"), std::string::npos) << errors;

    auto usb = dev::DeviceManager::instance().presentInterfaces(dev::classes::usbDevice());
    ASSERT_EQ(usb->size(), 1u);
    EXPECT_NE((*usb)[0].devicePath.find("#vid_0ac8&pid_3370#5&1f2e3d4c&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}"),
              std::string::npos);
    // A UVC device cannot be opened as a device handle.
    EXPECT_EQ(dev::openDevice((*usb)[0].devicePath), nullptr);  // its frames come through video capture

    // The table is read once: a second enumeration lists the same devices.
    EXPECT_EQ(dev::DeviceManager::instance().presentInterfaces(dev::classes::rawCamera())->size(), 2u);
}

TEST_F(SimulatedDevicesTest, NoTableNoDevice) {
    // Unsets ZEL_DEVICES so no table exists at all.
    env.set("ZEL_DEVICES", std::nullopt).set("ZEL_UDEV", "0");
    dev::DeviceManager::instance().restartSources();
    EXPECT_TRUE(dev::DeviceManager::instance().presentInterfaces(dev::classes::rawCamera())->empty());
    EXPECT_TRUE(dev::DeviceManager::instance().presentInterfaces(dev::classes::usbDevice())->empty());
}

TEST_F(SimulatedDevicesTest, TestsAttachFindAndDetach) {
    DeviceEntry raw = DeviceEntry::defaults(DeviceEntry::Model::Raw, "a");
    DeviceEntry uvc = DeviceEntry::defaults(DeviceEntry::Model::Uvc, "b");
    // attachDevice returns a camera object whose type follows the entry's model.
    auto camera = sim::attachDevice(raw);
    ASSERT_TRUE(std::dynamic_pointer_cast<sim::SimRawCamera>(camera));
    ASSERT_TRUE(std::dynamic_pointer_cast<sim::SimUvcCamera>(sim::attachDevice(uvc)));
    const std::string path = sim::devicePathOf(raw);
    EXPECT_EQ(sim::findDevice(path), camera);
    EXPECT_TRUE(sim::pressButton(sim::devicePathOf(uvc)));
    // After pressButton on the UVC path, the attached camera reports the button as held.
    EXPECT_TRUE(std::static_pointer_cast<sim::SimUvcCamera>(sim::findDevice(sim::devicePathOf(uvc)))->buttonHeld());

    // This handle is opened before the detach so its survival can be checked.
    HANDLE h = dev::openDevice(path);
    ASSERT_NE(h, nullptr);
    sim::detachDevice(path);
    EXPECT_TRUE(dev::DeviceManager::instance().presentInterfaces(dev::classes::rawCamera())->empty());
    EXPECT_EQ(sim::findDevice(path), nullptr);
    uint8_t port = 0;
    uint32_t n = 0;
    EXPECT_TRUE(dev::deviceIoControl(h, 0x22E014, nullptr, 0, &port, 1, &n));  // an open handle keeps working
    EXPECT_TRUE(dev::closeHandle(h));
    // Once the device is detached, new opens of its path fail.
    EXPECT_EQ(dev::openDevice(path), nullptr);
}

TEST_F(SimulatedDevicesTest, AnOpenAlsoAttachesTheTable) {
    // No enumeration happens here, so opening the path must itself attach the table for the device
    // to be found.
    useTable("[c]\nmodel=raw\ninstance=USB\\VID_FEA7&PID_0020\\9\n");
    DeviceEntry e = DeviceEntry::defaults(DeviceEntry::Model::Raw);
    e.instance = "USB\\VID_FEA7&PID_0020\\9";
    HANDLE h = dev::openDevice(sim::devicePathOf(e));
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(dev::closeHandle(h));
}
