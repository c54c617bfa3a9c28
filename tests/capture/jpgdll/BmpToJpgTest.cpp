// The JPEG converter as its caller uses it: a BMP file in, a JPEG file out, and 0 for
// anything it cannot convert, without ever stalling, exhausting memory or losing an old file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image/BmpWriter.h"
#include "tests/support/FaultyFolder.h"

extern "C" int BmpToJpg(const char *bmpPath, const char *jpgPath);

namespace {

namespace fs = std::filesystem;

class BmpToJpgTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zel-bmptojpg-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "out");
        const std::vector<uint8_t> pixels(64 * 48 * 3, 90);
        ASSERT_TRUE(zel::image::writeBmpFile(bmp(), zel::image::BitmapInfoHeader::forPicture(64, 48, 24), {},
                                             pixels.data(), 64 * 3));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string bmp() const { return (dir_ / "in.bmp").string(); }
    std::string out(const char *name = "page.jpg") const { return (dir_ / "out" / name).string(); }

    fs::path dir_;
};

std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(BmpToJpgTest, ConvertsAndAFailedWriteKeepsTheOldFile) {
    ASSERT_EQ(BmpToJpg(bmp().c_str(), out().c_str()), 1);
    EXPECT_EQ(contents(out()).substr(0, 3), "\xFF\xD8\xFF");
    for (const zel::test::Fault fault :
         {zel::test::Fault::FullDisk, zel::test::Fault::FileSizeLimit, zel::test::Fault::ReadOnly}) {
        SCOPED_TRACE(zel::test::faultName(fault));
        const std::string folder = (dir_ / "out").string();
        const auto result = zel::test::runWithFault(
            fault, folder, [&] { std::ofstream(out(), std::ios::binary) << "old picture"; },
            [&] {
                const int converted = BmpToJpg(bmp().c_str(), out().c_str());
                std::error_code ignored;
                fs::remove(folder + "/.filler", ignored);
                return converted == 0 && contents(out()) == "old picture" &&
                       std::distance(fs::directory_iterator(folder), fs::directory_iterator()) == 1;
            });
        EXPECT_NE(result, zel::test::FaultResult::Failed);
    }
}

// A folder, a FIFO or a huge file as the BMP is refused at once.
TEST_F(BmpToJpgTest, RefusesWhatIsNotAPictureFileOfSensibleSize) {
    fs::create_directories(dir_ / "folder.bmp");
    ASSERT_EQ(mkfifo((dir_ / "fifo.bmp").c_str(), 0600), 0);
    {
        // A BMP header declaring 20000 x 20000, in a sparse file of 1 GiB.
        std::string head = contents(bmp()).substr(0, 54);
        head[18] = head[22] = char(0x20), head[19] = head[23] = char(0x4E);
        std::ofstream(dir_ / "huge.bmp", std::ios::binary) << head;
        fs::resize_file(dir_ / "huge.bmp", uintmax_t(1) << 30);
    }
    for (const char *name : {"folder.bmp", "fifo.bmp", "huge.bmp", "absent.bmp"}) {
        EXPECT_EQ(BmpToJpg((dir_ / name).c_str(), out().c_str()), 0) << name;
        EXPECT_FALSE(fs::exists(out())) << name;
    }
}
