// The save folder: the start-up rules for the INI value, the stored and display forms, the
// folder check, and host folders from the desktop's folder browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desk/SaveFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace zel::desk;
namespace fs = std::filesystem;

class SaveFolderTest : public ::testing::Test {
protected:
    // The drive directory and the working directory are made before each test. cwd is built from
    // scratch, so scratch must stay declared before it.
    SaveFolderTest() : cwd(scratch.mkdir("work")) { env.set("ZEL_DRIVE_D", scratch.mkdir("d")); }

    std::string iniText() const {
        // Read in binary, so the expected text compares line ends exactly as written.
        std::ifstream in(scratch / "work/SaveImage.ini", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
    zel::test::ScopedCwd cwd;
};

TEST_F(SaveFolderTest, StartUpRulesForTheIniValue) {
    struct Case {
        const char *ini;  // file contents; null for no file
        std::string folder;
        std::string valueAfter;
        bool photosCreated;
    };
    const Case cases[] = {
        {nullptr, "Photos\\", "Photos", true},
        {"[Other]\nx=1\n", "Photos\\", "Photos", true},
        {"[Path]\nImagePath=error\n", "Photos\\", "Photos", true},
        {"[Path]\nImagePath=\\\\\n", "Photos\\", "Photos", true},
        {"[Path]\nImagePath=Photos\n", "Photos\\", "Photos", false},  // no folder check
        {"[Path]\nImagePath=D:\\\\scan\\\\\n", "D:\\\\scan\\\\", "D:\\\\scan\\\\", false},
        {"[Path]\nImagePath=\\\n", "\\", "\\", false},  // one backslash is a chosen folder
    };
    // The INI file and the Photos folder are removed before each case, so neither the written
    // value nor the created folder carries over.
    for (const Case &c : cases) {
        fs::remove(scratch / "work/SaveImage.ini");
        fs::remove_all(scratch / "work/Photos");
        if (c.ini) std::ofstream(scratch / "work/SaveImage.ini", std::ios::binary) << c.ini;
        // readSaveFolder also rewrites a missing, unknown or two-backslash value as "Photos" and
        // creates that folder. A value already "Photos" is kept without a folder check, and a
        // stored path or a single backslash is kept unchanged.
        EXPECT_EQ(readSaveFolder(), c.folder) << (c.ini ? c.ini : "(no file)");
        EXPECT_EQ(readSaveFolderValue(), c.valueAfter);
        EXPECT_EQ(fs::is_directory(scratch / "work/Photos"), c.photosCreated);
    }
}

TEST_F(SaveFolderTest, UncreatableDefaultFolderGivesNothing) {
    // A file named Photos stops the folder from being made. The result is an empty folder, yet the
    // INI value is still rewritten.
    scratch.write("work/Photos", "a file where the folder should be");
    EXPECT_EQ(readSaveFolder(), "");
    EXPECT_EQ(readSaveFolderValue(), "Photos");
}

TEST_F(SaveFolderTest, StoredAndDisplayForms) {
    const std::pair<std::string, std::string> cases[] = {
        {"D:\\scan", "D:\\\\scan\\\\"},
        {"", "\\\\"},
        {"D:\\", "D:\\\\\\\\"},
        {"C:\\a b\\图片", "C:\\\\a b\\\\图片\\\\"},
        {"/home/u/scan", "/home/u/scan\\\\"},
    };
    for (const auto &[folder, stored] : cases) {
        // storedForm doubles every backslash and ends with a doubled one, while forward slashes
        // are kept. displayForm undoes this, giving the folder plus a single backslash: "" stores
        // as two backslashes and displays as one.
        EXPECT_EQ(storedForm(folder), stored) << folder;
        EXPECT_EQ(displayForm(stored), folder + "\\") << stored;
    }
    EXPECT_EQ(displayForm("Photos"), "Photos");
}

TEST_F(SaveFolderTest, TheIniHoldsTheStoredFormAsItIs) {
    ASSERT_TRUE(writeSaveFolder(storedForm("D:\\scan")));
    EXPECT_EQ(iniText(), "[Path]\nImagePath=D:\\\\scan\\\\\n");
    EXPECT_EQ(readSaveFolder(), "D:\\\\scan\\\\");
    // The doubled separators are single ones to the file layer.
    ASSERT_TRUE(EnsureFolder(readSaveFolder()));
    EXPECT_TRUE(fs::is_directory(scratch / "d/scan"));
}

TEST_F(SaveFolderTest, EnsureFolderCreatesOneLevel) {
    EXPECT_TRUE(EnsureFolder("Video"));  // separator appended
    EXPECT_TRUE(fs::is_directory(scratch / "work/Video"));
    EXPECT_TRUE(EnsureFolder("Video\\"));  // exists (empty): nothing to do
    scratch.write("work/Video/a.avi");
    EXPECT_TRUE(EnsureFolder("Video/"));
    // Only the last level is created: a missing parent fails and leaves nothing behind.
    EXPECT_FALSE(EnsureFolder("missing\\deeper\\"));
    EXPECT_FALSE(fs::exists(scratch / "work/missing"));
}

TEST_F(SaveFolderTest, FoldersOfValues) {
    EXPECT_EQ(folderOfValue("Photos"), "Photos\\");
    EXPECT_EQ(folderOfValue("error"), "Photos\\");
    EXPECT_EQ(folderOfValue("\\\\"), "Photos\\");
    EXPECT_EQ(folderOfValue("D:\\\\scan\\\\"), "D:\\\\scan\\\\");
}

TEST_F(SaveFolderTest, HostFoldersFromTheBrowser) {
    const std::string drive = fs::canonical(scratch / "d").string();
    // The drive is set to its canonical spelling, so the browser paths built from it below match
    // it character for character.
    env.set("ZEL_DRIVE_D", drive);
    EXPECT_EQ(folderFromBrowser(drive + "/scan"), "D:\\scan");
    EXPECT_EQ(folderFromBrowser(drive + "/scan/2024/"), "D:\\scan\\2024");
    EXPECT_EQ(folderFromBrowser(drive), "D:\\");
    // The drive prefix is matched by whole components: "dx/scan" shares the characters but stays a
    // host path.
    EXPECT_EQ(folderFromBrowser(drive + "x/scan"), drive + "x/scan");  // not inside the drive
    EXPECT_EQ(folderFromBrowser("D:\\scan"), "D:\\scan");
    EXPECT_EQ(folderFromBrowser("/home/u//scan/"), "/home/u/scan");

    EXPECT_EQ(saveFolderFor("D:\\scan"), "D:\\\\scan\\\\");
    // Host folders get a trailing '/' rather than the doubled backslash, and "/" is left as it is.
    EXPECT_EQ(saveFolderFor("/home/u/scan"), "/home/u/scan/");
    EXPECT_EQ(saveFolderFor("/"), "/");
}

}  // namespace
