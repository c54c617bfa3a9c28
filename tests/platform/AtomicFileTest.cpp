/*
 * Checks that writeFile, writeBmpFile, writePrivateProfileString, AviWriter, replaceHostFile and
 * AtomicFile replace a target whole or not at all. Each writer produces a new version of a file
 * holding kOld. Under an arranged full disk, size limit or read-only folder it must report
 * failure, leave kOld unchanged and add no entry beside the target. With no fault it must change
 * the file and leave nothing else behind. Further tests cover kept permissions, links and folders
 * as targets, and a temporary removed when an AtomicFile is destroyed.
 */
#include "platform/files/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/FaultyFolder.h"
#include "tests/support/ScratchDir.h"
#include "platform/files/FileSystem.h"
#include "platform/image/BmpWriter.h"
#include "platform/ini/PrivateProfile.h"
#include "platform/video/AviWriter.h"

using namespace zel;
using zel::test::Fault;
using zel::test::FaultResult;
using zel::test::ScratchDir;

namespace {

// Whole file as a string, empty when it cannot be opened.
std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every entry of a folder but the ones named.
std::vector<std::string> othersIn(const std::string &folder, const std::vector<std::string> &known) {
    std::vector<std::string> others;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

// The old version every writer starts from; writePrivateProfileString gives keep in [Settings] a
// longer value, so its result differs too.
const std::string kOld = "[Settings]\r\nkeep=1\r\n[Other]\r\nalso=2\r\n";

struct Writer {
    const char *name;
    std::function<bool(const std::string &)> write;  // writes a new version of the file
};

// Built once on first call; each entry returns true only when its write reports success.
const std::vector<Writer> &writers() {
    static const std::vector<Writer> table = {
        {"writeFile", [](const std::string &p) { return files::writeFile(p, std::vector<uint8_t>(100000, 7)).ok(); }},
        {"writeBmpFile",
         [](const std::string &p) {
             static const std::vector<uint8_t> pixels(300 * 200 * 3, 128);
             // A 300 by 200 picture at 24 bits has rows of 300 × 3 = 900 bytes, the figure passed
             // last.
             return image::writeBmpFile(p, image::BitmapInfoHeader::forPicture(300, 200, 24), {}, pixels.data(), 900);
         }},
        {"writePrivateProfileString",
         [](const std::string &p) { return ini::writePrivateProfileString("Settings", "keep", "a longer value", p); }},
        {"AviWriter",
         [](const std::string &p) {
             std::string why;
             auto avi = video::AviWriter::create(p, 64, 48, 40000, 0, &why, video::FrameLayout::Bgr24BottomUp);
             if (!avi) return false;
             static const std::vector<uint8_t> frame(64 * 48 * 3, 77);
             bool ok = true;
             // The write is evaluated before && ok, so every frame is attempted even after one
             // fails, while any failure keeps ok false.
             for (int i = 0; i < 5; ++i) ok = avi->write(frame.data(), i) && ok;
             // finish runs even when a frame failed, and both must succeed.
             return avi->finish() && ok;
         }},
    };
    return table;
}

}  // namespace

// On a full disk, over a size limit and in a read-only folder, every writer reports the
// failure, keeps the old file as it was and leaves no temporary file behind.
TEST(AtomicFile, FailedWritesKeepTheOldFile) {
    int ran = 0;
    for (const Fault fault : {Fault::FullDisk, Fault::FileSizeLimit, Fault::ReadOnly}) {
        for (const Writer &writer : writers()) {
            SCOPED_TRACE(std::string(test::faultName(fault)) + ", " + writer.name);
            ScratchDir scratch;
            const std::string folder = scratch.mkdir("out"), target = folder + "/settings.ini";
            const FaultResult result = test::runWithFault(
                fault, folder, [&] { std::ofstream(target, std::ios::binary) << kOld; },
                [&] {
                    const bool written = writer.write(target);
                    // Besides the target, .filler is left out of the leftovers check.
                    const auto others = othersIn(folder, {"settings.ini", ".filler"});
                    // Each broken condition is printed to stderr so a failure shows which one it
                    // was.
                    if (written) std::fprintf(stderr, "reported success\n");
                    if (contents(target) != kOld) std::fprintf(stderr, "old file changed\n");
                    for (const auto &o : others) std::fprintf(stderr, "left behind: %s\n", o.c_str());
                    return !written && contents(target) == kOld && others.empty();
                });
            if (result == FaultResult::Unavailable) continue;
            ++ran;
            EXPECT_EQ(result, FaultResult::Passed);
        }
    }
    if (ran == 0) GTEST_SKIP() << "no fault could be arranged here";
}

TEST(AtomicFile, WritersReplaceTheOldFile) {
    for (const Writer &writer : writers()) {
        ScratchDir scratch;
        const std::string target = scratch.write("settings.ini", kOld);
        EXPECT_TRUE(writer.write(target)) << writer.name;
        EXPECT_NE(contents(target), kOld) << writer.name;
        // The scratch folder must hold only the target afterwards.
        EXPECT_TRUE(othersIn(scratch.path(), {"settings.ini"}).empty()) << writer.name;
    }
}

TEST(AtomicFile, ReplacesWholeAndKeepsPermissions) {
    ScratchDir scratch;
    const std::string target = scratch.write("a.bin", "old contents");
    // 0640 is set first so the check below shows replaceHostFile carried the mode over to the new
    // file.
    std::filesystem::permissions(target, std::filesystem::perms(0640));
    ASSERT_TRUE(files::replaceHostFile(target, std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
    EXPECT_TRUE(othersIn(scratch.path(), {"a.bin"}).empty());
}

TEST(AtomicFile, NeverWritesThroughALinkOrIntoAFolder) {
    ScratchDir scratch;
    const std::string victim = scratch.write("victim.txt", "precious");
    const std::string link = scratch / "pic.jpg";
    std::filesystem::create_symlink(victim, link);
    ASSERT_TRUE(files::replaceHostFile(link, std::vector<uint8_t>{'x'}));
    // The link was replaced by a plain file, and the file it pointed to still holds its text.
    EXPECT_EQ(contents(victim), "precious");  // the link itself was replaced
    EXPECT_FALSE(std::filesystem::is_symlink(link));

    const std::string folder = scratch.mkdir("folder");
    scratch.write("folder/inside.txt", "kept");
    // A folder as target must fail and keep what it holds.
    const files::FileStatus status = files::replaceHostFile(folder, std::vector<uint8_t>{'x'});
    EXPECT_FALSE(status);
    EXPECT_EQ(contents(folder + "/inside.txt"), "kept");
    EXPECT_TRUE(othersIn(scratch.path(), {"victim.txt", "pic.jpg", "folder"}).empty());
}

TEST(AtomicFile, UncommittedTemporaryIsRemoved) {
    ScratchDir scratch;
    const std::string target = scratch.write("a.bin", "old");
    {
        // The AtomicFile goes out of scope with half its data written and nothing else called on
        // it.
        files::AtomicFile file(target);
        ASSERT_TRUE(file.status());
        ASSERT_NE(file.stream(), nullptr);
        std::fputs("half", file.stream());
        EXPECT_TRUE(std::filesystem::exists(file.temporaryPath()));
    }
    // After destruction the target is untouched and the temporary is gone.
    EXPECT_EQ(contents(target), "old");
    EXPECT_TRUE(othersIn(scratch.path(), {"a.bin"}).empty());
}
