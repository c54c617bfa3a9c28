// zelcam calibrate as a user tries it: bad pixels with the lens covered (the dark scene),
// shading on a white sheet; the files the camera library loads; the failures, including a
// scene that does not fit the calibration.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZelcamRun.h"

namespace zel::tools::test {
namespace {

// One calibration run: the scene shown to the simulated raw camera, the calibrate argument, the
// expected status and message, and which of XQCMOS.bpt and XQCMOS.lvf must appear with what byte
// size.
struct CalibrateCase {
    const char *name;
    const char *scene;
    const char *what;
    int status;
    const char *file;  // written file, or null
    uintmax_t size;
    const char *message;
};
// gtest prints a failing parameter by its name instead of its raw bytes.
void PrintTo(const CalibrateCase &c, std::ostream *os) { *os << c.name; }
class ZelcamCalibrateTest : public ::testing::TestWithParam<CalibrateCase> {};

TEST_P(ZelcamCalibrateTest, WritesTheFileOrSaysWhyNot) {
    const CalibrateCase c = GetParam();
    ScratchFolder dir;
    // Only the scene key differs between cases; the other table keys are the same for every run.
    const std::string table = dir.table(std::string("model=raw\nfault=slow:1\ndefects=12\nscene=") + c.scene);
    // --dir points at the scratch folder, so the files looked for below can only come from this
    // run.
    const Result run = zelcam("calibrate " + std::string(c.what) + " --dir '" + dir.path("") + "'", table);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    // Both files are checked every time: the expected one must exist with its exact size, and the
    // other must be absent, so a case with a null file must leave neither.
    for (const char *name : {"XQCMOS.bpt", "XQCMOS.lvf"}) {
        const std::string path = dir.path(name);
        if (c.file && std::string(name) == c.file) {
            ASSERT_TRUE(std::filesystem::exists(path)) << run.out;
            // For the pixels case, 12 found sites at 4 bytes each give the 48 bytes listed.
            EXPECT_EQ(std::filesystem::file_size(path), c.size);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path)) << name;
        }
    }
}

// The failing cases all expect status 1 and name no file, so the run must write nothing for a
// scene that does not fit.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ZelcamCalibrateTest,
    ::testing::Values(
        // Twelve stuck sites, 4 bytes each.
        CalibrateCase{"PixelsWithTheLensCovered", "dark", "pixels", 0, "XQCMOS.bpt", 48, "found 12 bad pixels"},
        CalibrateCase{"ShadingOnAWhiteSheet", "white", "shading", 0, "XQCMOS.lvf", 18'876'000, "wrote XQCMOS.lvf"},
        CalibrateCase{"PixelsOnALitPage", "page", "pixels", 1, nullptr, 0, "cover the lens"},
        CalibrateCase{"ShadingOnAPage", "page", "shading", 1, nullptr, 0, "not a clean white sheet"},
        CalibrateCase{"ShadingWithTheLensCovered", "dark", "shading", 1, nullptr, 0, "not a clean white sheet"}));

// Usage errors end with status 2, runtime failures (no camera, unwritable folder) with 1, and
// --help with 0.
TEST(ZelcamCalibrateFailureTest, SaysWhatWentWrong) {
    ScratchFolder dir;
    // none.ini is never written, so a run given it finds no camera at all.
    const std::string camera = dir.table("model=raw"), none = dir.path("none.ini");
    const struct {
        std::string args, table;
        int status;
        const char *message;
    } cases[] = {
        {"pixels --dir " + dir.path(""), none, 1, "no raw camera at index 1"},
        {"pixels --dir /nonexistent-zelcam", camera, 1, "cannot write the calibration files in '/nonexistent-zelcam'"},
        {"", camera, 2, "say what to calibrate"},
        {"colour", camera, 2, "unknown option 'colour'"},
        {"pixels --wait 0", camera, 2, "bad value '0' for --wait"},
        {"pixels --dir", camera, 2, "missing value"},
        {"--help", camera, 0, "Usage: zelcam calibrate"},
    };
    for (const auto &c : cases) {
        const Result run = zelcam("calibrate " + c.args, c.table);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
    }
}

}  // namespace
}  // namespace zel::tools::test
