// What zelcam writes, tried as a user does: nothing existing is replaced unless asked,
// series are numbered with zero-padded digits from a start number, a file is reported
// written wherever the path layer put it (drive letters, an existing name in other case, a
// name in the GBK code page), progress goes to standard error and --json lists the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ZelcamRun.h"

namespace zel::tools::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class ZelcamOutputTest : public ::testing::Test {
protected:
    ScratchFolder folder_;
    fs::path dir_ = fs::path(folder_.path("work"));
    std::string raw_ = folder_.table("model=raw\nfault=slow:1");
    void SetUp() override { fs::create_directories(dir_); }
    Result still(const std::string &args) { return zelcam("still --size 640x480 " + args, raw_, dir_.string()); }
};

TEST_F(ZelcamOutputTest, AnExistingFileIsKeptUnlessForced) {
    std::ofstream(dir_ / "page.jpg") << "an earlier page";
    const Result refused = still("--out page.jpg");
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.out.find("could not write page.jpg: the file exists"), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("--force"), std::string::npos) << refused.out;
    EXPECT_EQ(fs::file_size(dir_ / "page.jpg"), 15u);

    // Found in any case, as the path layer finds it.
    std::ofstream(dir_ / "SCAN.JPG") << "an earlier scan";
    const Result otherCase = still("--out scan.jpg");
    EXPECT_EQ(otherCase.status, 1) << otherCase.out;
    EXPECT_EQ(fs::file_size(dir_ / "SCAN.JPG"), 15u);

    // A series is refused before its first picture when any of its names exists.
    std::ofstream(dir_ / "s-002.jpg") << "kept";
    const Result series = still("--out s.jpg --count 3");
    EXPECT_EQ(series.status, 1) << series.out;
    EXPECT_FALSE(fs::exists(dir_ / "s-001.jpg"));

    const Result forced = still("--out page.jpg --force");
    EXPECT_EQ(forced.status, 0) << forced.out;
    EXPECT_GT(fs::file_size(dir_ / "page.jpg"), 1000u);

    const std::pair<const char *, const char *> others[] = {
        {"grab --size 320x240 --jpeg page.jpg", "page.jpg"},
        {"record --seconds 1 --size 640x480 --out page.jpg", "page.jpg"},
        {"preview --seconds 0 --out page.bmp", "page.bmp"}};
    for (const auto &[args, file] : others) {
        std::ofstream(dir_ / file) << "an earlier page";
        const Result run = zelcam(args, folder_.table("model=raw\n[uvc]\nmodel=uvc"), dir_.string());
        EXPECT_EQ(run.status, 1) << args << "\n" << run.out;
        EXPECT_NE(run.out.find("the file exists"), std::string::npos) << args << "\n" << run.out;
        EXPECT_EQ(fs::file_size(dir_ / file), 15u) << args;
    }
}

TEST_F(ZelcamOutputTest, SeriesAreNumberedWithZeroPaddedDigitsFromAStartNumber) {
    struct Case {
        const char *args;
        std::set<std::string> names;
    } cases[] = {
        {"--out a.jpg --count 2", {"a-001.jpg", "a-002.jpg"}},
        {"--out b.bmp --count 2 --start 99", {"b-099.bmp", "b-100.bmp"}},
        {"--out c.jpg --start 7", {"c-007.jpg"}},
        {"--out d.jpg --count 2 --start 9999", {"d-09999.jpg", "d-10000.jpg"}},  // names sort in order
    };
    for (const Case &c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const Result run = still(c.args);
        EXPECT_EQ(run.status, 0) << c.args << "\n" << run.out;
        EXPECT_EQ(namesIn(dir_), c.names) << c.args;  // and nothing else: no temporary left
    }
}

// The path layer maps drive letters, finds names in any case and takes names in the system
// code page: zelcam reports what it wrote where the libraries wrote it.
TEST_F(ZelcamOutputTest, FilesAreReportedWhereThePathLayerPutThem) {
    const fs::path drive = fs::path(folder_.path("drive-d"));
    fs::create_directories(drive / "Photos");
    std::ofstream(dir_ / "OLD.JPG") << "old";
    const struct {
        std::string args, environment;
        fs::path written;
    } cases[] = {
        {"--out 'D:\\Photos\\page.jpg'", "ZEL_DRIVE_D='" + drive.string() + "'", drive / "Photos" / "page.jpg"},
        {"--out old.jpg --force", "", dir_ / "OLD.JPG"},
        {"--out '\xe9\xa1\xb5.jpg'", "ZEL_ACP=CP936", dir_ / "\xe9\xa1\xb5.jpg"},  // 页.jpg
    };
    for (const auto &c : cases) {
        const SplitResult run =
            zelcamSplit("still --size 640x480 --json " + c.args, raw_, dir_.string(), c.environment);
        EXPECT_EQ(run.status, 0) << c.args << "\n" << run.err;
        EXPECT_TRUE(fs::exists(c.written) && fs::file_size(c.written) > 1000) << c.written;
        EXPECT_NE(run.out.find("\"path\":\"" + c.written.string() + "\""), std::string::npos) << run.out;
    }
    EXPECT_FALSE(fs::exists(dir_ / "old.jpg"));
}

TEST_F(ZelcamOutputTest, AFolderIsNoFileName) {
    fs::create_directories(dir_ / "pages");
    for (const char *args : {"still --size 640x480 --out pages", "grab --size 320x240 --bmp pages",
                             "record --seconds 1 --size 640x480 --out pages"}) {
        const Result run = zelcam(args, folder_.table("model=raw\n[uvc]\nmodel=uvc"), dir_.string());
        EXPECT_EQ(run.status, 1) << args << "\n" << run.out;
        EXPECT_NE(run.out.find("pages: it is a folder"), std::string::npos) << args << "\n" << run.out;
    }
}

// Standard output carries only the JSON document; progress is one line per picture on
// standard error.
TEST_F(ZelcamOutputTest, ProgressOnStandardErrorAndTheWrittenFilesAsJson) {
    const SplitResult plain = zelcamSplit("still --size 640x480 --out p.jpg --count 2", raw_, dir_.string());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "");
    EXPECT_NE(plain.err.find("[1/2] wrote p-001.jpg ("), std::string::npos) << plain.err;
    EXPECT_NE(plain.err.find("[2/2] wrote p-002.jpg ("), std::string::npos) << plain.err;

    const SplitResult json = zelcamSplit("still --size 640x480 --out q.jpg --count 2 --json", raw_, dir_.string());
    EXPECT_EQ(json.status, 0) << json.err;
    const std::string first = (dir_ / "q-001.jpg").string(), second = (dir_ / "q-002.jpg").string();
    EXPECT_EQ(json.out, "{\"command\":\"still\",\"status\":0,\"files\":[{\"name\":\"q-001.jpg\",\"path\":\"" + first +
                            "\",\"bytes\":" + std::to_string(fs::file_size(first)) +
                            "},{\"name\":\"q-002.jpg\",\"path\":\"" + second +
                            "\",\"bytes\":" + std::to_string(fs::file_size(second)) + "}]}\n");
}

}  // namespace
}  // namespace zel::tools::test
