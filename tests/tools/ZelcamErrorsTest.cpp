// zelcam's failures in its own words, tried as a user meets them: a camera that delivers
// nothing is a camera problem (not a folder problem), the privacy switch is named, a dead
// preview saves nothing, --auto on a monochrome camera fails at once, a missing device
// table is explained, failed and stalled timed captures are reported, and the libraries'
// own diagnostics ("MV: JpegFile ...", "capture: ...") never reach the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ZelcamRun.h"

namespace zel::tools::test {
namespace {

namespace fs = std::filesystem;

void expectNoLibraryWords(const std::string &output, const std::string &what) {
    for (const char *word : {"MV:", "JpegFile", "capture:", "提示"})
        EXPECT_EQ(output.find(word), std::string::npos) << what << "\n" << output;
}

struct ErrorCase {
    const char *name;
    const char *table;  // device table keys
    std::string args;
    int status;
    const char *says;
    const char *neverSays;
};
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }
class ZelcamErrorsTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ZelcamErrorsTest, SaysWhatWentWrong) {
    const ErrorCase c = GetParam();
    ScratchFolder folder;
    const Result run = zelcam(c.args, folder.table(c.table), folder.path(""));
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(c.neverSays), std::string::npos) << run.out;
    expectNoLibraryWords(run.out, c.name);
    EXPECT_FALSE(fs::exists(folder.path("out.bmp")));  // nothing saved of a camera that gave nothing
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, ZelcamErrorsTest,
    ::testing::Values(ErrorCase{"StalledRawCamera", "model=raw\nfault=stall", "still --size 640x480 --out page.jpg", 1,
                                "the camera gave no picture", "writable"},
                      ErrorCase{"StalledRawCameraRecording", "model=raw\nfault=stall",
                                "record --seconds 1 --size 640x480 --out v.avi", 1, "the camera delivered no picture",
                                "writable"},
                      ErrorCase{"StalledUvcCamera", "model=uvc\nfault=stall", "grab --size 320x240 --jpeg page.jpg", 1,
                                "the camera delivers no picture: it has stalled", "writable"},
                      ErrorCase{"DeadPreview", "model=uvc\nfault=stall", "preview --seconds 0 --out out.bmp", 1,
                                "the camera delivered no picture", "saved"},
                      ErrorCase{"PrivacySwitchGrab", "model=uvc\nprivacy=locked", "grab --size 320x240 --bmp out.bmp",
                                1, "privacy switch is on", "no UVC camera"},
                      ErrorCase{"PrivacySwitchPreview", "model=uvc\nprivacy=locked",
                                "preview --seconds 0 --out out.bmp", 1, "privacy switch is on", "no UVC camera"},
                      ErrorCase{"AutoOnAMonochromeCamera", "model=raw\ninstance=USB\\VID_FEA7&PID_2113\\0",
                                "still --auto --size 640x480 --out page.jpg", 1, "monochrome", "white balance ..."},
                      ErrorCase{"FolderOfTheFileMissing", "model=raw", "still --size 640x480 --out missing/page.jpg", 1,
                                "could not write missing/page.jpg: there is no folder", "camera"}));

// A monochrome camera has no white balance to wait for: --auto fails at once, not after
// the 30 s the balance would be given.
TEST(ZelcamAutoTest, MonochromeCameraFailsAtOnce) {
    ScratchFolder folder;
    const auto started = std::chrono::steady_clock::now();
    const Result run = zelcam("still --auto --wait 60 --size 640x480 --out page.jpg",
                              folder.table("model=raw\ninstance=USB\\VID_FEA7&PID_2113\\0"), folder.path(""));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << run.out;
}

// Without a device table there is no simulated camera: the user is told how to name one,
// and that a relative name is read from the current folder.
TEST(ZelcamDeviceTableTest, AMissingTableIsExplained) {
    ScratchFolder folder;
    const Result unset = zelcam("still --out x.jpg", "", folder.path(""));
    EXPECT_EQ(unset.status, 1) << unset.out;
    EXPECT_NE(unset.out.find("only when ZEL_DEVICES names a device table, e.g. export ZEL_DEVICES=/"),
              std::string::npos)
        << unset.out;
    const Result relative = zelcam("grab --bmp x.bmp", "share/demo-devices.ini", folder.path(""));
    EXPECT_EQ(relative.status, 1) << relative.out;
    EXPECT_NE(relative.out.find("ZEL_DEVICES names 'share/demo-devices.ini', which is not a file seen from"),
              std::string::npos)
        << relative.out;
    const Result listed = zelcam("list", "", folder.path(""));
    EXPECT_NE(listed.out.find("only when ZEL_DEVICES names a device table"), std::string::npos) << listed.out;
}

// Timed capture: a camera that stops delivering after its first pictures, and a folder that
// goes away under the capture, are both reported and fail the command.
TEST(ZelcamTimedCaptureTest, StallsAndFailedPicturesAreReported) {
    ScratchFolder folder;
    const Result stalled = zelcam("grab --size 320x240 --every 1 --seconds 2 --folder pages",
                                  folder.table("model=uvc\nfault=stall-after:3"), folder.path(""));
    EXPECT_EQ(stalled.status, 1) << stalled.out;
    EXPECT_NE(stalled.out.find("zelcam grab: the camera delivers no new frames"), std::string::npos) << stalled.out;
    expectNoLibraryWords(stalled.out, "stalled");

    // The folder is replaced by a file once the first picture is there: the next ones fail.
    const std::string table = folder.table("model=uvc");
    const std::string script = "cd '" + folder.path("") + "' || exit 1; (ZEL_UDEV=0 ZEL_DEVICES='" + table +
                               "' '" ZELCAM_PATH
                               "' grab --size 320x240 --every 1 --seconds 3 --folder gone > out.txt 2>&1;"
                               " echo $? > status.txt) & i=0; until ls gone/XXXX* >/dev/null 2>&1 || [ $i -ge 400 ]; do"
                               " sleep 0.05; i=$((i+1)); done; rm -rf gone; touch gone; wait";
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::string out = outputOf("cat '" + folder.path("out.txt") + "'");
    EXPECT_EQ(outputOf("cat '" + folder.path("status.txt") + "'"), "1\n") << out;
    EXPECT_NE(out.find("zelcam grab: could not store gone"), std::string::npos) << out;
    expectNoLibraryWords(out, "failed picture");
}

}  // namespace
}  // namespace zel::tools::test
