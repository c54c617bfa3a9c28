/*
 * Checks how GetProductID_0X builds its text from the device table, and that productIdFromPaths
 * gives the same result for a list of paths. Tests attach interface paths under the disk-drive and
 * USB-device classes. A path holding the marker vid_0ac8&pid_3370#, not at the very start, yields
 * the text after the first '&' following the marker, up to the next '&' or the end, plus a space.
 * The last match found in enumeration wins. TearDown clears the table, so attachments never carry
 * over between tests.
 */
#include "capture/ProductId.h"

#include <gtest/gtest.h>

#include <string>

#include "Capture.h"
#include "platform/devices/DeviceIo.h"

using namespace zel::dev;

namespace {

const std::string kUsbClass = "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

std::string cameraPath(const std::string &instance) { return "\\\\?\\usb#vid_0ac8&pid_3370#" + instance + kUsbClass; }

class ProductIdTest : public ::testing::Test {
protected:
    void TearDown() override { DeviceManager::instance().clear(); }
    static void attach(const Guid &cls, const std::string &path) {
        // Only the path field is filled; the other record fields are empty.
        DeviceManager::instance().attach(cls, InterfaceRecord{path, "", "", ""}, nullptr);
    }
};

}  // namespace

TEST_F(ProductIdTest, TakesTheInstanceTextAfterTheProductNumber) {
    attach(classes::usbDevice(), cameraPath("5&1f2e3d4c&0&2"));
    EXPECT_STREQ(GetProductID_0X(), "1f2e3d4c ");
}

TEST_F(ProductIdTest, NoCameraGivesTheEmptyText) {
    attach(classes::usbDevice(), "\\\\?\\usb#vid_046d&pid_0825#5&aaaa&0&1" + kUsbClass);
    attach(classes::diskDrive(), "\\\\?\\usbstor#disk&ven_x&prod_y#1&2&3#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}");
    EXPECT_STREQ(GetProductID_0X(), "");
}

TEST_F(ProductIdTest, TheLastCameraInEnumerationOrderWins) {
    // USB devices are listed after disk drives and CD-ROM drives; within a class, in member order.
    attach(classes::usbDevice(), cameraPath("5&aaaa1111&0&1"));
    attach(classes::usbDevice(), cameraPath("5&bbbb2222&0&3"));
    // The disk-drive camera is scanned before the USB class, so it is reported only once both USB
    // cameras are detached.
    attach(classes::diskDrive(), cameraPath("5&cccc3333&0&4"));
    EXPECT_STREQ(GetProductID_0X(), "bbbb2222 ");
    DeviceManager::instance().detach(cameraPath("5&bbbb2222&0&3"));
    EXPECT_STREQ(GetProductID_0X(), "aaaa1111 ");
    DeviceManager::instance().detach(cameraPath("5&aaaa1111&0&1"));
    EXPECT_STREQ(GetProductID_0X(), "cccc3333 ");
}

TEST_F(ProductIdTest, UnlistableClassesAreSkipped) {
    attach(classes::usbDevice(), cameraPath("5&1f2e3d4c&0&2"));
    // With every class failing to enumerate, even the attached camera is not seen.
    DeviceManager::instance().setEnumerationFails(true);
    EXPECT_STREQ(GetProductID_0X(), "");
}

TEST_F(ProductIdTest, OnlySixteenPathsPerClassAreLookedAt) {
    for (int i = 0; i < 16; ++i)
        attach(classes::usbDevice(), "\\\\?\\usb#vid_1234&pid_" + std::to_string(1000 + i) + "#0" + kUsbClass);
    attach(classes::usbDevice(), cameraPath("5&1f2e3d4c&0&2"));
    EXPECT_STREQ(GetProductID_0X(), "");
}

TEST_F(ProductIdTest, APathTooLongForTheDetailRecordEndsItsClass) {
    attach(classes::diskDrive(), "\\\\?\\usbstor#" + std::string(1100, 'd'));
    attach(classes::diskDrive(), cameraPath("5&aaaa1111&0&1"));
    attach(classes::usbDevice(), "\\\\?\\usb#" + std::string(1010, 'u'));  // fits: 1019 characters at most
    attach(classes::usbDevice(), cameraPath("5&bbbb2222&0&2"));
    // The 1100-character disk path hides aaaa1111 behind it, while the USB class continues past
    // its 1018-character path to bbbb2222.
    EXPECT_STREQ(GetProductID_0X(), "bbbb2222 ");
    DeviceManager::instance().detach(cameraPath("5&bbbb2222&0&2"));
    // No match remains: aaaa1111 still sits behind the long disk path.
    EXPECT_STREQ(GetProductID_0X(), "");
}

TEST_F(ProductIdTest, MatchingRules) {
    struct Case {
        std::string path;
        std::string result;
    };
    const Case cases[] = {
        {cameraPath("5&1f2e3d4c&0&2"), "1f2e3d4c "},
        {"\\\\?\\USB#VID_0AC8&PID_3370#5&1f2e3d4c&0&2" + kUsbClass, ""},  // the marker is case-sensitive
        {"#vid_0ac8&pid_3370#5&1f2e3d4c&0&2" + kUsbClass, ""},            // marker at the start
        {"\\\\?\\usb#vid_0ac8&pid_3370#0" + kUsbClass, ""},               // two pieces only
        {"\\\\?\\usb#vid_0ac8&pid_3370#5&tail" + kUsbClass, "tail#{a5dcbf10-6530-11d2-901f-00c04fb951ed} "},
        {"\\\\?\\usb#vid_0ac8&pid_3370#5&&0" + kUsbClass, " "},
        // Paths are kept to 255 characters: a marker beyond them is not seen.
        {std::string(240, 'x') + cameraPath("5&1f2e3d4c&0&2"), ""},
    };
    for (const Case &c : cases) {
        // In the last case the marker starts at character 248 and ends at 266, past the 255
        // characters kept.
        EXPECT_EQ(zel::capture::productIdFromPaths({c.path.substr(0, 255)}), c.result) << c.path;
        DeviceManager::instance().clear();
        attach(classes::usbDevice(), c.path);
        EXPECT_STREQ(GetProductID_0X(), c.result.c_str()) << c.path;
    }
}
