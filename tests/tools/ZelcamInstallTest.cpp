// zelcam as the README has users run it: installed with "cmake --install", started by its
// name from any folder, with the shipped device table it points to; --version; help texts
// that speak of this system's files, not of Windows ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "ZelcamRun.h"

namespace zel::tools::test {
namespace {

namespace fs = std::filesystem;

TEST(ZelcamInstallTest, TheInstalledProgramRunsFromAnyFolder) {
    ScratchFolder folder;
    const std::string prefix = folder.path("prefix"), work = folder.path("elsewhere");
    fs::create_directories(work);
    const std::string installed = outputOf("cmake --install '" ZEL_BINARY_DIR "' --component zelcam --prefix '" +
                                           prefix + "' 2>&1 && echo installed");
    ASSERT_NE(installed.find("installed"), std::string::npos) << installed;
    const std::string table = prefix + "/share/zelcam/demo-devices.ini";
    ASSERT_TRUE(fs::is_regular_file(table));

    const std::string shell = "cd '" + work + "' && export PATH='" + prefix + "/bin':\"$PATH\" ZEL_UDEV=0 && ";
    EXPECT_TRUE(
        std::regex_search(outputOf(shell + "zelcam --version"), std::regex("^zelcam [0-9]+\\.[0-9]+\\.[0-9]+\n$")));
    // Without a device table the program names the one installed with it.
    const std::string unset = outputOf(shell + "unset ZEL_DEVICES; zelcam still 2>&1 | cat");
    EXPECT_NE(unset.find("export ZEL_DEVICES=" + fs::canonical(table).string()), std::string::npos) << unset;
    // Both cameras of that table, the capture library and its helpers loaded from beside the program.
    const std::string run = outputOf(shell + "export ZEL_DEVICES='" + table +
                                     "' && zelcam still --size 640x480 --out page.jpg 2>&1 && "
                                     "zelcam grab --size 320x240 --jpeg grab.jpg 2>&1 && echo done");
    EXPECT_NE(run.find("done"), std::string::npos) << run;
    EXPECT_GT(fs::file_size(work + "/page.jpg"), 1000u);
    EXPECT_GT(fs::file_size(work + "/grab.jpg"), 1000u);
}

TEST(ZelcamInstallTest, HelpTextsNameNoWindowsFiles) {
    const Result overview = zelcam("--help");
    EXPECT_NE(overview.out.find("--version"), std::string::npos) << overview.out;
    for (const char *command : {"list", "still", "calibrate", "record", "preview", "grab", "simd"}) {
        const Result help = zelcam(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_FALSE(
            std::regex_search(help.out, std::regex("\\.dll|\\\\|\\b[A-Za-z]:|CP936|GBK|code page", std::regex::icase)))
            << command << "\n"
            << help.out;
    }
}

}  // namespace
}  // namespace zel::tools::test
