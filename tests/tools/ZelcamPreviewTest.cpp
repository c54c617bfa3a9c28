#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Result {
    std::string out;
    int status = -1;
};

Result zelcam(const std::string &args, const std::string &table) {
    const std::string command = "ZEL_UDEV=0 ZEL_DEVICES='" + table + "' '" ZELCAM_PATH "' " + args + " 2>&1";
    Result run;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(ZelcamPreviewTest, ShowsTheUvcCameraAndSavesThePicture) {
    const auto dir = std::filesystem::temp_directory_path() / ("zelcam-preview-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string table = (dir / "devices.ini").string(), bmp = (dir / "preview.bmp").string();
    std::ofstream(table) << "[cam]\nmodel=uvc\nnoise=0\n";
    const Result run = zelcam("preview --size 640x480 --window 320x240 --seconds 1 --out '" + bmp + "'", table);
    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(std::filesystem::exists(bmp));
    EXPECT_EQ(std::filesystem::file_size(bmp), 54u + 320u * 3u * 240u);

    const Result none = zelcam("preview --seconds 0", (dir / "missing.ini").string());
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_NE(none.out.find("no UVC camera"), std::string::npos) << none.out;
    EXPECT_EQ(zelcam("preview --size big", table).status, 2);
    std::filesystem::remove_all(dir);
}
