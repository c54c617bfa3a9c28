/*
 * Tests of mapPath, which turns Windows-form paths into host paths. The fixture points ZEL_DRIVES
 * at a scratch folder and unsets the per-drive settings and the code page. It makes work/cwd the
 * current directory and creates drives/d/Photos/A.JPG, so lookups that ignore case find an
 * existing file. ScopedEnv and ScopedCwd restore the environment and the directory when the
 * fixture ends.
 */
#include "platform/files/PathMapper.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

using namespace zel::files;
using zel::test::ScopedCwd;
using zel::test::ScopedEnv;
using zel::test::ScratchDir;

namespace {

class PathMapperTest : public ::testing::Test {
protected:
    // cwd_ is declared after scratch and env, so it is built after the scratch folder exists. It
    // is also destroyed first, which leaves the folder before scratch removes it.
    PathMapperTest() : cwd_(scratch.mkdir("work/cwd")) {
        env.set("ZEL_DRIVES", scratch / "drives").set("ZEL_DRIVE_D", std::nullopt).set("ZEL_DRIVE_E", std::nullopt);
        env.set("ZEL_ACP", std::nullopt);
        scratch.write("drives/d/Photos/A.JPG");
    }
    // A failed mapping records a test failure and still returns m.host, so the caller's comparison
    // reports the input too.
    std::string host(const std::string &path) {
        const MappedPath m = mapPath(path);
        EXPECT_TRUE(m.status.ok()) << path << ": " << m.status.message;
        return m.host;
    }
    ScratchDir scratch;
    ScopedEnv env;
    ScopedCwd cwd_;
};

TEST_F(PathMapperTest, MapsWindowsFormPaths) {
    // Each drive letter maps to a lower-case folder under ZEL_DRIVES, and existing names are found
    // whatever their case. ".." never climbs above the drive root. Relative paths resolve against
    // the current directory, so "..\\CWD" reaches the existing "cwd".
    const std::pair<std::string, std::string> cases[] = {
        {"D:\\Photos\\1.jpg", "drives/d/Photos/1.jpg"},
        {"d:/photos//a.jpg", "drives/d/Photos/A.JPG"},       // both separators, case found
        {"D:\\\\Photos\\\\new\\\\", "drives/d/Photos/new"},  // the doubled stored form
        {"D:\\Photos\\.\\x\\..\\a.jpg", "drives/d/Photos/A.JPG"},
        {"D:\\..\\..\\a", "drives/d/a"},  // never above the drive's root
        {"D:", "drives/d"},
        {"d:a.txt", "drives/d/a.txt"},
        {"D:\\Photos\\name. .", "drives/d/Photos/name"},  // trailing dots and spaces go
        {".\\SaveImage.ini", "work/cwd/SaveImage.ini"},
        {"Photos\\", "work/cwd/Photos"},
        {"..\\x.ini", "work/x.ini"},
        {"..\\CWD\\y", "work/cwd/y"},
    };
    for (const auto &[input, expected] : cases) EXPECT_EQ(host(input), scratch / expected) << input;
}

TEST_F(PathMapperTest, HostPathsPassThrough) {
    // A path starting with '/' is kept byte for byte. A leading backslash is taken as the current
    // drive's root, and its names are matched against existing host folders regardless of case.
    EXPECT_EQ(host("/no/such//Dir\\x"), "/no/such//Dir\\x");
    EXPECT_EQ(host("\\usr\\BIN"), "/usr/bin");  // the root of the current drive is the host's root
}

TEST_F(PathMapperTest, ExactSpellingWinsOverOtherCases) {
    scratch.write("drives/d/Photos/a.jpg");
    EXPECT_EQ(host("D:\\Photos\\a.jpg"), scratch / "drives/d/Photos/a.jpg");
    EXPECT_EQ(host("D:\\Photos\\A.JPG"), scratch / "drives/d/Photos/A.JPG");
    // With both a.jpg and A.JPG present, an exact spelling picks its own file. Otherwise the name
    // first in byte order wins, and 'A' sorts before 'a'.
    EXPECT_EQ(host("D:\\Photos\\A.jpg"), scratch / "drives/d/Photos/A.JPG");  // first in byte order
}

TEST_F(PathMapperTest, FoldsCaseBeyondAscii) {
    scratch.write("drives/d/\xC3\x84rger.txt");  // Ärger.txt
    EXPECT_EQ(host("D:\\\xC3\xA4RGER.TXT"), scratch / "drives/d/\xC3\x84rger.txt");
}

TEST_F(PathMapperTest, DriveDirectories) {
    env.set("ZEL_DRIVE_E", scratch / "own-e");
    EXPECT_EQ(host("e:\\x"), scratch / "own-e/x");
    struct stat st {};
    EXPECT_EQ(stat((scratch / "own-e").c_str(), &st), 0) << "a drive's folder is created on first use";

    // Without ZEL_DRIVES, drives go under XDG_DATA_HOME/zel/drives. A relative XDG_DATA_HOME is
    // ignored in favour of HOME/.local/share. A non-letter drive gives an empty folder.
    env.set("ZEL_DRIVES", std::nullopt).set("XDG_DATA_HOME", scratch / "xdg");
    EXPECT_EQ(host("C:\\"), scratch / "xdg/zel/drives/c");
    env.set("XDG_DATA_HOME", "relative/ignored").set("HOME", scratch / "home");
    EXPECT_EQ(host("C:\\"), scratch / "home/.local/share/zel/drives/c");
    env.set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(driveDirectory('Q'), scratch / "home/.local/share/zel/drives/q");
    EXPECT_EQ(driveDirectory('1'), "");
}

TEST_F(PathMapperTest, CodePagePathsBecomeUtf8) {
    // ZEL_ACP names the code page that input bytes are in; the CP936 bytes are expected to come
    // out as UTF-8.
    env.set("ZEL_ACP", "CP936");
    EXPECT_EQ(host("D:\\\xD5\xD5\xC6\xAC\\1.jpg"), scratch / "drives/d/\xE7\x85\xA7\xE7\x89\x87/1.jpg");
}

TEST_F(PathMapperTest, RejectsOddPaths) {
    const std::pair<std::string, FileError> cases[] = {
        {"", FileError::InvalidName},
        {"\\\\server\\share\\x", FileError::InvalidName},
        {"\\\\?\\C:\\x", FileError::InvalidName},
        {"D:\\a<b", FileError::InvalidName},
        {"D:\\a|b", FileError::InvalidName},
        {"D:\\*.jpg", FileError::InvalidName},
        {"a:b:c", FileError::InvalidName},
        {"D:\\a\x01"
         "b",
         FileError::InvalidName},
        {std::string("D:\\a\0b", 6), FileError::InvalidName},
        {"D:\\\xFF\xFE", FileError::InvalidName},  // not UTF-8
        {"D:\\" + std::string(257, 'a'), FileError::FilenameTooLong},
        {"/" + std::string(5000, 'a'), FileError::FilenameTooLong},
    };
    // Every rejection must carry a message and leave the host empty.
    for (const auto &[input, code] : cases) {
        const MappedPath m = mapPath(input);
        EXPECT_EQ(m.status.code, code) << input;
        EXPECT_FALSE(m.status.message.empty());
        EXPECT_TRUE(m.host.empty());
    }
    // "D:\\" plus 256 letters is 3 + 256 = 259 characters, which passes, while the 257-letter case
    // above fails.
    EXPECT_TRUE(mapPath("D:\\" + std::string(256, 'a')).status.ok()) << "259 characters are allowed";
}

}  // namespace
