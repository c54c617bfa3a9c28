/*
 * Checks two fixed formats. devicePathFor turns an instance id and a class into the system's
 * device path: the instance is lowercased, each of its backslashes becomes '#', and '#' plus the
 * class GUID in braces follows. CapInfoWire encodes to 36 little-endian bytes at fixed offsets and
 * decodes back to an equal value.
 */
#include "platform/devices/DevicePath.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/devices/CapInfoWire.h"

using namespace zel::dev;

TEST(DevicePathTest, BuildsTheSystemsFormFromTheInstance) {
    EXPECT_EQ(devicePathFor("USB\\VID_FEA7&PID_0030\\6&2A3B4C5D&0&1", classes::rawCamera()),
              "\\\\?\\usb#vid_fea7&pid_0030#6&2a3b4c5d&0&1#{00873fdf-61a8-11d1-aa5e-00c94fb1728b}");
    EXPECT_EQ(devicePathFor("USB\\VID_0AC8&PID_3370\\5&1F2E3D4C&0&2", classes::usbDevice()),
              "\\\\?\\usb#vid_0ac8&pid_3370#5&1f2e3d4c&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
}

TEST(CapInfoWireTest, LittleEndianFieldsAtTheirOffsets) {
    CapInfoWire c;
    c.frameBuffer = 0x11223344;
    c.height = 1536;
    c.width = 2048;
    c.columnOffset = 8;
    c.rowOffset = 0x01020304;
    c.exposure = 386;
    c.gainRed = 40, c.gainGreen = 50, c.gainBlue = 60, c.modeFlags = 1;
    c.deviceBytes = {9, 8, 7, 6};
    c.deviceStatus = 0xA0B0C0D0;
    uint8_t wire[CapInfoWire::size];
    c.encode(wire);
    // Fields take four bytes each from frameBuffer through exposure, then one byte each for the
    // three gains and the flags, four for deviceBytes and four for status. For example, exposure
    // 386 is 0x182 and is written as 0x82, 0x01, 0, 0.
    const uint8_t expected[36] = {0x44, 0x33, 0x22, 0x11, 0x00, 0x06, 0,    0,    0x00, 0x08, 0,    0,
                                  8,    0,    0,    0,    0x04, 0x03, 0x02, 0x01, 0x82, 0x01, 0,    0,
                                  40,   50,   60,   1,    9,    8,    7,    6,    0xD0, 0xC0, 0xB0, 0xA0};
    EXPECT_EQ(0, std::memcmp(wire, expected, sizeof expected));
    EXPECT_EQ(CapInfoWire::decode(wire), c);
}
