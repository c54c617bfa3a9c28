/*
 * Tests how USB identity fields are turned into Windows-style instance ids, names and hex ids. A
 * UdevSource enumeration of the host must yield records in that form. The enumeration test checks
 * only the shape of whatever devices the machine has.
 */
#include "platform/devices/UdevSource.h"

#include <gtest/gtest.h>

#include "platform/devices/UsbIdentity.h"

using namespace zel::dev;

TEST(UsbIdentityTest, InstanceIdentifiersInTheSystemsForm) {
    UsbIdentity id;
    // busPort is kept as the fallback for a serial that cannot be used.
    id.vendorId = "0ac8", id.productId = "3370", id.serial = "SN0042", id.busPort = "1-1.2";
    EXPECT_EQ(id.instanceId(), "USB\\VID_0AC8&PID_3370\\SN0042");
    id.interfaceNumber = "00";
    // An interface number adds &MI_ followed by its value after the product id.
    EXPECT_EQ(id.instanceId(), "USB\\VID_0AC8&PID_3370&MI_00\\SN0042");
    id.interfaceNumber.clear();
    // A serial that is empty or contains a space, '#', a backslash, '&' or a control character is
    // replaced by the bus port.
    for (const char *unusable : {"", "A B", "x#y", "a\\b", "a&b", "\x01"}) {
        id.serial = unusable;
        EXPECT_EQ(id.instanceId(), "USB\\VID_0AC8&PID_3370\\1-1.2") << unusable;
    }
    // With neither product nor manufacturer the friendly name is "USB Device". The product alone
    // sets both names, and the manufacturer then prefixes only the description.
    EXPECT_EQ(id.friendlyName(), "USB Device");
    id.product = "Document Camera";
    EXPECT_EQ(id.description(), "Document Camera");
    id.manufacturer = "Zel";
    EXPECT_EQ(id.friendlyName(), "Document Camera");
    EXPECT_EQ(id.description(), "Zel Document Camera");
}

TEST(UsbIdentityTest, HexIdentifiers) {
    EXPECT_EQ(usbHexId("fea7"), "FEA7");
    EXPECT_EQ(usbHexId("0AC8"), "0AC8");
    // Only exactly four hex digits pass, and they come back upper-cased; anything else gives an
    // empty string.
    for (const char *bad : {"", "12345", "12g4", "12 4"}) EXPECT_EQ(usbHexId(bad), "") << bad;
}

TEST(UdevSourceTest, ListsWhatThisMachineHasInTheSystemsForm) {
    UdevSource source;
    std::vector<InterfaceRecord> usb, video, cameras;
    source.interfaces(classes::usbDevice(), usb);
    source.interfaces(classes::videoDevice(), video);
    source.interfaces(classes::rawCamera(), cameras);
    // The raw-camera class is always empty from udev.
    EXPECT_TRUE(cameras.empty());  // no real raw-sensor camera can be driven here
    for (const auto &r : usb) {
        EXPECT_TRUE(r.devicePath.starts_with("\\\\?\\usb#vid_")) << r.devicePath;
        EXPECT_TRUE(r.devicePath.ends_with("#{a5dcbf10-6530-11d2-901f-00c04fb951ed}")) << r.devicePath;
        EXPECT_TRUE(r.instanceId.starts_with("USB\\VID_")) << r.instanceId;
        EXPECT_FALSE(r.friendlyName.empty());
        // Paths from udev have no driver behind them.
        EXPECT_EQ(source.driver(r.devicePath), nullptr);
    }
    for (const auto &r : video) EXPECT_TRUE(r.devicePath.ends_with("#{6994ad05-93ef-11d0-a3cc-00a0c9223196}"));
}
