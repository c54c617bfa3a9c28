// A series of pages with zelcam still --prompt, as a page scanner's batch prompt works:
// before each page it waits for Enter or the camera's button; "q" ends the series early.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ZelcamRun.h"

namespace zel::tools::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> picturesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".jpg") names.insert(entry.path().filename().string());
    return names;
}

TEST(ZelcamSeriesTest, EachPageWaitsForEnter) {
    ScratchFolder folder;
    std::ofstream(folder.path("keys.txt")) << "\nq\n";  // one page, then the operator ends
    const Result run = zelcam("still --size 640x480 --out page.jpg --count 3 --prompt < keys.txt",
                              folder.table("model=raw\nfault=slow:1"), folder.path(""));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(picturesIn(folder.path("")), std::set<std::string>{"page-001.jpg"});
    const size_t prompt = run.out.find("page 1/3: put the page under the camera, then press Enter");
    ASSERT_NE(prompt, std::string::npos) << run.out;
    EXPECT_LT(prompt, run.out.find("[1/3] wrote page-001.jpg")) << run.out;
    EXPECT_NE(run.out.find("page 2/3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ended after 1 of 3 pages"), std::string::npos) << run.out;
}

// With the input used up, the camera's button takes each page.
TEST(ZelcamSeriesTest, TheCamerasButtonTakesThePage) {
    ScratchFolder folder;
    const Result run = zelcam("still --size 640x480 --out page.jpg --count 2 --prompt < /dev/null",
                              folder.table("model=raw\nbutton=press-at:20,40"), folder.path(""));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(picturesIn(folder.path("")), (std::set<std::string>{"page-001.jpg", "page-002.jpg"}));
    EXPECT_NE(run.out.find("press the camera's button for each page"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zel::tools::test
