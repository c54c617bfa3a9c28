/*
 * Tests of the private profile functions, which read and write ini files named by Windows-form
 * paths. The fixture maps drives into a scratch folder and makes cwd the current directory, so
 * names such as ".\\SaveImage.ini" and "n.ini" land in scratch/cwd. contents reads a file back
 * byte for byte. Section, key and file names are expected to match regardless of case, and a
 * missing file, section or key gives the caller's default.
 */
#include "platform/ini/PrivateProfile.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

using namespace zel::ini;
using zel::test::ScopedCwd;
using zel::test::ScopedEnv;
using zel::test::ScratchDir;

namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    // cwd_ is initialised last, after scratch exists, and destroyed first, so the directory is
    // restored before the scratch folder is removed.
    PrivateProfileTest() : cwd_(scratch.mkdir("cwd")) {
        env.set("ZEL_DRIVES", scratch / "drives").set("ZEL_DRIVE_D", std::nullopt).set("ZEL_ACP", std::nullopt);
    }
    std::string contents(const std::string &relative) {
        std::ifstream in(scratch / relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ScratchDir scratch;
    ScopedEnv env;
    ScopedCwd cwd_;
};

TEST_F(PrivateProfileTest, MissingThingsGiveTheDefault) {
    EXPECT_EQ(getPrivateProfileString("Path", "ImagePath", "error", ".\\SaveImage.ini"), "error");
    scratch.write("cwd/SaveImage.ini", "[Path]\nOther=1\n");
    EXPECT_EQ(getPrivateProfileString("Path", "ImagePath", "error", ".\\SaveImage.ini"), "error");
    EXPECT_EQ(getPrivateProfileString("Nope", "Other", "error", ".\\SaveImage.ini"), "error");
    // Section, key and file name all differ in case from what is stored, yet the value is found.
    EXPECT_EQ(getPrivateProfileString("path", "OTHER", "error", ".\\saveimage.INI"), "1");
    EXPECT_EQ(getPrivateProfileInt("Path", "ImagePath", 7, "SaveImage.ini"), 7);
    EXPECT_TRUE(getPrivateProfileSectionNames("missing.ini").empty());
}

TEST_F(PrivateProfileTest, UnreadableFilesGiveTheDefaultAndAreNotOverwritten) {
    // A folder sits where the file should be: reading must give the default, and writing must fail
    // rather than replace the folder.
    scratch.mkdir("cwd/Folder.ini");  // a folder where the file should be
    EXPECT_EQ(getPrivateProfileString("Path", "ImagePath", "error", "Folder.ini"), "error");
    EXPECT_FALSE(writePrivateProfileString("Path", "ImagePath", "x", "Folder.ini"));
    EXPECT_EQ(getPrivateProfileString("Path", "ImagePath", "error", "D:\\bad|name.ini"), "error");
    EXPECT_FALSE(writePrivateProfileString("Path", "ImagePath", "x", "D:\\bad|name.ini"));
    EXPECT_FALSE(writePrivateProfileString("Path", "ImagePath", "x", "D:\\NoFolder\\a.ini"));
}

TEST_F(PrivateProfileTest, WritesRawValuesAndKeepsOtherLines) {
    scratch.write("cwd/SaveImage.ini", "; kept\n[Path]\nImagePath=Photos\nKeep=me\n");
    const std::string stored = "D:\\\\scan\\\\";  // D:\scan in its doubled stored form
    // The value is stored raw: the doubled backslashes stay doubled. The stored spellings "[Path]"
    // and "ImagePath" are kept, and so are the comment line and the other key.
    EXPECT_TRUE(writePrivateProfileString("path", "imagepath", stored, ".\\SaveImage.ini"));
    EXPECT_EQ(contents("cwd/SaveImage.ini"), "; kept\n[Path]\nImagePath=D:\\\\scan\\\\\nKeep=me\n");
    EXPECT_EQ(getPrivateProfileString("Path", "ImagePath", "error", ".\\SaveImage.ini"), stored);
    // A value containing a newline is refused, and the earlier value is left untouched.
    EXPECT_FALSE(writePrivateProfileString("Path", "ImagePath", "a\nb", ".\\SaveImage.ini"));
    EXPECT_EQ(getPrivateProfileString("Path", "ImagePath", "error", ".\\SaveImage.ini"), stored);
}

TEST_F(PrivateProfileTest, WritingCreatesFileSectionAndKey) {
    scratch.mkdir("drives/d/Config");
    // The existing folder "Config" is found from "config". The second write spells the file
    // "new.ini" and is expected to reach the same file, which then holds both sections.
    EXPECT_TRUE(writePrivateProfileString("Path", "ImagePath", "Photos", "d:\\config\\New.ini"));
    EXPECT_EQ(contents("drives/d/Config/New.ini"), "[Path]\nImagePath=Photos\n");
    EXPECT_TRUE(writePrivateProfileString("Size", "Width", "1024", "D:\\Config\\new.ini"));
    EXPECT_EQ(getPrivateProfileInt("size", "width", 0, "D:\\Config\\New.ini"), 1024);
    EXPECT_EQ(getPrivateProfileSectionNames("D:\\Config\\New.ini"), (std::vector<std::string>{"Path", "Size"}));
    EXPECT_EQ(getPrivateProfileKeyNames("SIZE", "D:\\Config\\New.ini"), (std::vector<std::string>{"Width"}));
}

TEST_F(PrivateProfileTest, DeletesKeysAndSections) {
    scratch.write("cwd/a.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n");
    EXPECT_TRUE(deletePrivateProfileKey("a", "X", "a.ini"));
    EXPECT_TRUE(deletePrivateProfileSection("b", "a.ini"));
    EXPECT_EQ(contents("cwd/a.ini"), "[A]\ny=2\n");
    // Deleting from a missing file is expected to report success without creating it.
    EXPECT_TRUE(deletePrivateProfileKey("A", "x", "none.ini"));
    EXPECT_EQ(getPrivateProfileSectionNames("none.ini").size(), 0u) << "deleting from a missing file creates nothing";
}

TEST_F(PrivateProfileTest, IntegersAsWindowsReadsThem) {
    // Leading spaces and a sign are skipped and digits are read up to the first non-digit. No
    // digits give 0. Overflow clamps to INT_MAX or INT_MIN. An empty value, tested below, gives
    // the default instead.
    const std::pair<const char *, int> cases[] = {
        {"12", 12},
        {"-3", -3},
        {"12px", 12},
        {"abc", 0},
        {"  7  ", 7},
        {"+5", 5},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto &[value, expected] : cases) {
        ASSERT_TRUE(writePrivateProfileString("N", "v", value, "n.ini"));
        EXPECT_EQ(getPrivateProfileInt("N", "v", 42, "n.ini"), expected) << value;
    }
    ASSERT_TRUE(writePrivateProfileString("N", "v", "", "n.ini"));
    EXPECT_EQ(getPrivateProfileInt("N", "v", 42, "n.ini"), 42);
}

TEST_F(PrivateProfileTest, ConcurrentWritersKeepEveryKey) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 20; ++i)
                writePrivateProfileString("S", "k" + std::to_string(t) + "_" + std::to_string(i), "v", "shared.ini");
        });
    for (std::thread &w : writers) w.join();
    EXPECT_EQ(getPrivateProfileKeyNames("S", "shared.ini").size(), 80u);
}

}  // namespace
