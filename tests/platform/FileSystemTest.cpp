/*
 * Tests the Windows-style file functions against a scratch tree. Drive letters map to folders
 * under ZEL_DRIVES, and relative names resolve against a cwd folder that ScopedCwd makes current
 * for the test. The fixture clears ZEL_DRIVE_D and ZEL_ACP so that settings from the outer
 * environment cannot change the mapping or the code page. It lays out drives/d/Photos with files
 * of 5 and 2 bytes, an empty file and a subfolder, which most tests list, read or move. Results
 * come back as FindResult entries or a FileStatus whose code is compared with FileError values.
 */
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

using namespace zel::files;
using zel::test::ScopedCwd;
using zel::test::ScopedEnv;
using zel::test::ScratchDir;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    // cwd_ is initialized from scratch.mkdir, which works only because scratch is declared first:
    // members initialize in declaration order.
    FileSystemTest() : cwd_(scratch.mkdir("cwd")) {
        env.set("ZEL_DRIVES", scratch / "drives").set("ZEL_DRIVE_D", std::nullopt).set("ZEL_ACP", std::nullopt);
        // The sizes matter below: a.jpg holds 5 bytes and B.JPG holds 2, so reading 5 bytes from
        // B.JPG later shows that a.jpg's content was moved over it.
        scratch.write("drives/d/Photos/a.jpg", "12345");
        scratch.write("drives/d/Photos/B.JPG", "xy");
        scratch.write("drives/d/Photos/noext");
        scratch.mkdir("drives/d/Photos/sub");
    }
    // Keeps findFiles' order; the expected lists put . and .. first and sort the rest without
    // regard to case.
    static std::vector<std::string> names(const FindResult &r) {
        std::vector<std::string> out;
        for (const FindData &d : r.entries) out.push_back(d.name);
        return out;
    }
    bool exists(const std::string &relative) {
        // lstat, not stat, so a link counts as existing even when its target does not.
        struct stat st {};
        return lstat((scratch / relative).c_str(), &st) == 0;
    }
    ScratchDir scratch;
    ScopedEnv env;
    ScopedCwd cwd_;
};

using Names = std::vector<std::string>;

TEST_F(FileSystemTest, ListsWithPatterns) {
    // Patterns accept either slash, doubled separators and any case. A *.* also matches names
    // without a dot, such as noext and sub. ? stands for one character, so ?.JPG matches both
    // one-letter names. D:*.* with no separator is expected to list drives/d itself.
    const std::pair<std::string, Names> cases[] = {
        {"D:\\Photos\\*.*", {".", "..", "a.jpg", "B.JPG", "noext", "sub"}},
        {"d:/photos/*", {".", "..", "a.jpg", "B.JPG", "noext", "sub"}},
        {"D:\\\\Photos\\\\*.jpg", {"a.jpg", "B.JPG"}},
        {"D:\\Photos\\?.JPG", {"a.jpg", "B.JPG"}},
        {"D:\\Photos\\b*", {"B.JPG"}},
        {"D:\\Photos\\NOEXT", {"noext"}},
        {"D:*.*", {".", "..", "Photos"}},
    };
    for (const auto &[pattern, expected] : cases) {
        const FindResult r = findFiles(pattern);
        EXPECT_TRUE(r.status.ok()) << pattern << ": " << r.status.message;
        EXPECT_EQ(names(r), expected) << pattern;
    }
}

TEST_F(FileSystemTest, ListingGivesAttributes) {
    // Access and modification times are set to the same second count, so the check does not depend
    // on which one the listing reads.
    const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (scratch / "drives/d/Photos/a.jpg").c_str(), times, 0), 0);
    const FindResult r = findFiles("D:\\Photos\\*.*");
    // Six entries in the order ., .., a.jpg, B.JPG, noext, sub, which is what makes indexes 2 and
    // 5 refer to a.jpg and sub.
    ASSERT_EQ(r.entries.size(), 6u);
    EXPECT_TRUE(r.entries[0].directory);  // "."
    const FindData &a = r.entries[2];
    EXPECT_FALSE(a.directory);
    EXPECT_EQ(a.size, 5u);
    EXPECT_EQ(std::chrono::system_clock::to_time_t(a.modified), 1700000000);
    EXPECT_TRUE(r.entries[5].directory);  // "sub"
    // A folder's size is expected as zero, not the size the file system reports for the folder
    // itself.
    EXPECT_EQ(r.entries[5].size, 0u);
}

TEST_F(FileSystemTest, EmptyFolderStillListsItsDotEntries) {
    scratch.mkdir("drives/d/Empty");
    EXPECT_EQ(names(findFiles("D:\\Empty\\*.*")), (Names{".", ".."}));
}

TEST_F(FileSystemTest, ListingFailures) {
    // A pattern matching nothing gives FileNotFound, while a missing or non-folder parent gives
    // PathNotFound. A trailing separator leaves an empty pattern that is expected to match
    // nothing. A wildcard outside the last part, or a character such as <, is refused as
    // InvalidName.
    const std::pair<std::string, FileError> cases[] = {
        {"D:\\Photos\\*.png", FileError::FileNotFound},
        {"D:\\Missing\\*.*", FileError::PathNotFound},
        {"D:\\Photos\\a.jpg\\*.*", FileError::PathNotFound},
        {"D:\\Photos\\", FileError::FileNotFound},
        {"D:\\P*\\*.*", FileError::InvalidName},
        {"D:\\Photos\\a<b", FileError::InvalidName},
    };
    for (const auto &[pattern, code] : cases) {
        const FindResult r = findFiles(pattern);
        EXPECT_EQ(r.status.code, code) << pattern << ": " << r.status.message;
        // On failure the dot entries are not returned either.
        EXPECT_TRUE(r.entries.empty());
    }
}

TEST_F(FileSystemTest, FindsOneFile) {
    FileStatus status;
    // The result carries the name as stored on disk, not the spelling that was asked for.
    const auto found = findFile("D:\\PHOTOS\\A.JPG", &status);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "a.jpg");
    EXPECT_EQ(found->size, 5u);
    EXPECT_FALSE(findFile("D:\\Photos\\c.jpg", &status));
    EXPECT_EQ(status.code, FileError::FileNotFound);
    EXPECT_FALSE(findFile("D:\\Nope\\c.jpg", &status));
    EXPECT_EQ(status.code, FileError::PathNotFound);
}

TEST_F(FileSystemTest, CreatesOneFolderLevel) {
    EXPECT_TRUE(createDirectory("D:\\Video"));
    EXPECT_TRUE(exists("drives/d/Video"));
    // A trailing separator and a different case still name the Video folder made just above.
    EXPECT_EQ(createDirectory("d:\\video\\").code, FileError::AlreadyExists);
    // Only one level is made: a missing parent fails and leaves nothing behind.
    EXPECT_EQ(createDirectory("D:\\No\\Such").code, FileError::PathNotFound);
    EXPECT_FALSE(exists("drives/d/No"));
    // A relative name lands under cwd, the folder the fixture made current.
    EXPECT_TRUE(createDirectory("Photos\\"));
    EXPECT_TRUE(exists("cwd/Photos"));
}

TEST_F(FileSystemTest, MovesAndRenames) {
    EXPECT_TRUE(moveFile("D:\\Photos\\a.jpg", "D:\\Photos\\1.jpg"));
    EXPECT_TRUE(exists("drives/d/Photos/1.jpg"));
    EXPECT_FALSE(exists("drives/d/Photos/a.jpg"));

    // Without the replace flag an existing target is refused, and b.jpg matches B.JPG without
    // regard to case; the source stays in place.
    EXPECT_EQ(moveFile("D:\\Photos\\1.jpg", "D:\\Photos\\b.jpg").code, FileError::AlreadyExists);
    EXPECT_TRUE(exists("drives/d/Photos/1.jpg"));
    EXPECT_TRUE(moveFile("D:\\Photos\\1.jpg", "D:\\Photos\\b.jpg", true));
    EXPECT_FALSE(exists("drives/d/Photos/1.jpg"));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readFile("D:\\Photos\\B.JPG", bytes));
    // Five bytes are a.jpg's content, so the 2-byte B.JPG was replaced rather than kept beside a
    // second file.
    EXPECT_EQ(bytes.size(), 5u);

    EXPECT_EQ(moveFile("D:\\Photos\\gone.jpg", "D:\\x.jpg").code, FileError::FileNotFound);
    // Even with replace, a file cannot overwrite a folder, but a folder can itself be moved to a
    // new name.
    EXPECT_EQ(moveFile("D:\\Photos\\noext", "D:\\Photos\\sub", true).code, FileError::AccessDenied);
    EXPECT_TRUE(moveFile("D:\\Photos\\sub", "D:\\Moved"));
    EXPECT_TRUE(exists("drives/d/Moved"));
}

TEST_F(FileSystemTest, MovesAcrossFileSystems) {
    struct stat shm {
    }, tmp{};
    // Skips when /dev/shm is missing or on the same device as the scratch folder, because then the
    // move would not cross file systems.
    if (stat("/dev/shm", &shm) != 0 || stat(scratch.path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    const std::string target = "/dev/shm/zel-move-" + std::to_string(getpid());
    // The target is a plain host path. rename cannot cross devices, so the content and the
    // source's absence are both checked afterwards.
    ASSERT_TRUE(moveFile("D:\\Photos\\a.jpg", target));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readFile(target, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");
    EXPECT_FALSE(exists("drives/d/Photos/a.jpg"));
    // The file sits outside the scratch folder, so it is removed here.
    deleteFile(target);
}

TEST_F(FileSystemTest, DeletesFilesOnly) {
    EXPECT_TRUE(deleteFile("d:\\photos\\A.JPG"));
    EXPECT_FALSE(exists("drives/d/Photos/a.jpg"));
    EXPECT_EQ(deleteFile("D:\\Photos\\a.jpg").code, FileError::FileNotFound);
    // deleteFile refuses a folder with AccessDenied and leaves it in place.
    EXPECT_EQ(deleteFile("D:\\Photos\\sub").code, FileError::AccessDenied);
    EXPECT_TRUE(exists("drives/d/Photos/sub"));
}

TEST_F(FileSystemTest, ReadsAndWritesWholeFiles) {
    const std::vector<uint8_t> data = {0, 1, 2, 255, 0, 'x'};
    EXPECT_TRUE(writeFile("D:\\Photos\\data.bin", data));
    std::vector<uint8_t> back;
    EXPECT_TRUE(readFile("d:/PHOTOS/DATA.BIN", back));
    EXPECT_EQ(back, data);
    EXPECT_TRUE(writeFile("D:\\Photos\\data.bin", std::vector<uint8_t>{7}));  // replaced, not appended
    EXPECT_TRUE(readFile("D:\\Photos\\data.bin", back));
    EXPECT_EQ(back, std::vector<uint8_t>{7});

    EXPECT_EQ(writeFile("D:\\Nope\\x.bin", data).code, FileError::PathNotFound);
    EXPECT_EQ(readFile("D:\\Photos\\none.bin", back).code, FileError::FileNotFound);
    // A failed read also clears what the earlier read left in the buffer.
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(readFile("D:\\Photos\\sub", back).code, FileError::AccessDenied);
    // A | in a name is refused as InvalidName.
    EXPECT_EQ(readFile("D:\\bad|name", back).code, FileError::InvalidName);
}

TEST_F(FileSystemTest, OpensStreams) {
    FileStatus status;
    // .\\out.txt resolves against cwd; opening it again as OUT.TXT shows that streams are looked
    // up without regard to case too.
    FILE *f = openFile(".\\out.txt", "wb", &status);
    ASSERT_NE(f, nullptr) << status.message;
    std::fputs("hello", f);
    std::fclose(f);
    EXPECT_TRUE(exists("cwd/out.txt"));
    f = openFile("OUT.TXT", "rb", &status);
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 5u);
    std::fclose(f);
    EXPECT_EQ(openFile("D:\\Nope\\x.txt", "wb", &status), nullptr);
    EXPECT_EQ(status.code, FileError::PathNotFound);
    // An empty name counts as InvalidName, not FileNotFound.
    EXPECT_EQ(openFile("", "rb", &status), nullptr);
    EXPECT_EQ(status.code, FileError::InvalidName);
}

TEST_F(FileSystemTest, NamesTravelInTheSystemCodePage) {
    // With CP936 set, the names the caller gives are stored on disk in UTF-8 and converted back
    // when listed; the expected byte strings below are the same name in the two encodings.
    env.set("ZEL_ACP", "CP936");
    const std::string gbkName = "D:\\Photos\\\xD5\xD5\xC6\xAC.jpg";  // 照片.jpg
    EXPECT_TRUE(writeFile(gbkName, std::vector<uint8_t>{1}));
    EXPECT_TRUE(exists("drives/d/Photos/\xE7\x85\xA7\xE7\x89\x87.jpg"));
    // The pattern holds only the first double-byte character, so * has to match the rest.
    const FindResult r = findFiles("D:\\Photos\\\xD5\xD5*.jpg");
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].name, "\xD5\xD5\xC6\xAC.jpg");

    // The second byte of a GBK character may be a backslash; it does not separate.
    const std::string folder = "D:\\\x95\x5C";
    EXPECT_TRUE(createDirectory(folder));
    EXPECT_TRUE(writeFile(folder + "\\x.bin", std::vector<uint8_t>{1}));
    EXPECT_EQ(names(findFiles(folder + "\\*.bin")), (Names{"x.bin"}));
    // D:\\*. is expected to match the dot entries and the names without an extension, which here
    // are both folders.
    EXPECT_EQ(names(findFiles("D:\\*.")), (Names{".", "..", "Photos", "\x95\x5C"}));
}

}  // namespace
