/*
 * Checks with a table of cases how identifyDevice turns a device instance identifier into a model
 * type and a monochrome flag. Also checks the largest frame and calibration exposure that
 * frameLimits gives for each type from 0 to 6.
 */
#include "camlib/DeviceIdentity.h"

#include <gtest/gtest.h>

using namespace zel::camlib;

namespace {
struct IdentityCase {
    const char *instanceId;
    int type;
    int monochrome;
};
// Lets gtest name each parameter by its identifier in test output rather than by raw bytes.
void PrintTo(const IdentityCase &c, std::ostream *os) { *os << '"' << c.instanceId << '"'; }

class DeviceIdentityCases : public ::testing::TestWithParam<IdentityCase> {};
}  // namespace

TEST_P(DeviceIdentityCases, TypeAndMonochromeFlagFollowTheIdentifier) {
    const IdentityCase c = GetParam();
    const DeviceIdentity id = identifyDevice(c.instanceId);
    EXPECT_EQ(id.deviceType, c.type) << c.instanceId;
    EXPECT_EQ(id.monochrome, c.monochrome) << c.instanceId;
}

// Type 0 is the unknown model. The monochrome flag is set only for the two monochrome identifiers,
// and stays 0 when an earlier rule has matched.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceIdentityCases,
    ::testing::Values(IdentityCase{"USB\\VID_0100&PID_0010\\0", 1, 0}, IdentityCase{"USB\\VID_0300&PID_0030\\5", 2, 0},
                      IdentityCase{"USB\\VID_1578&PID_0076\\0", 2, 0}, IdentityCase{"USB\\VID_FEA7&PID_3013\\0", 3, 0},
                      IdentityCase{"USB\\VID_FEA7&PID_0020\\0", 4, 0}, IdentityCase{"USB\\VID_FEA7&PID_0030\\0", 5, 0},
                      IdentityCase{"USB\\VID_FEA7&PID_0031\\0", 5, 0}, IdentityCase{"USB\\VID_FEA7&PID_0050\\0", 6, 0},
                      IdentityCase{"USB\\VID_FEA7&PID_1301\\0", 3, 0},
                      // Case-sensitive: the same text in lower case is an unknown model.
                      IdentityCase{"usb\\vid_fea7&pid_0030\\0", 0, 0}, IdentityCase{"USB\\VID_FEA7&PID_2113\\0", 0, 1},
                      IdentityCase{"USB\\VID_FEA7&PID_0113\\0", 0, 1},
                      // The first rule that matches decides, before the monochrome texts.
                      IdentityCase{"USB\\VID_FEA7&PID_0113&VID_FEA7&PID_0020", 4, 0},
                      IdentityCase{"USB\\VID_1234&PID_5678\\0", 0, 0}, IdentityCase{"", 0, 0}));

// Types 0 and 4 calibrate at exposure 255 and the rest at 4000. Type 0 gets the largest frame in
// the table, 2592 x 1944, as does type 6.
TEST(FrameLimitsTest, LargestFrameAndCalibrationExposureByType) {
    struct Row {
        int type, width, height, exposure;
    };
    for (Row r : {Row{0, 2592, 1944, 255}, Row{1, 1280, 1024, 4000}, Row{2, 2048, 1536, 4000}, Row{3, 1280, 1024, 4000},
                  Row{4, 1600, 1200, 255}, Row{5, 2048, 1536, 4000}, Row{6, 2592, 1944, 4000}}) {
        const FrameLimits l = frameLimits(r.type);
        EXPECT_EQ(l.maxWidth, r.width) << r.type;
        EXPECT_EQ(l.maxHeight, r.height) << r.type;
        EXPECT_EQ(l.calibrationExposure, r.exposure) << r.type;
    }
}
