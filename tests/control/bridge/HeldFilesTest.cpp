/*
 * Tests HeldFiles, which keeps files the control is about to delete so they can be put back later.
 * hold() sets a file aside, and restore() returns each held file to its name. restore() lists the
 * files it could not return, by their held name, and empties the holder. Drive D paths are mapped
 * to a scratch folder through ZEL_DRIVE_D.
 */
#include "control/bridge/HeldFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/FileSystem.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

using zel::bridge::HeldFiles;

TEST(HeldFiles, AHeldPageEscapesDeletionAndComesBack) {
    zel::test::ScratchDir drive;
    zel::test::ScopedEnv env;
    // Paths such as D:\Photos\1.jpg resolve inside the scratch folder while this variable is set.
    env.set("ZEL_DRIVE_D", drive.path());
    drive.write("Photos/1.jpg", "page one");
    drive.write("Photos/2.jpg", "page two");
    // A held file left by an earlier run must neither be overwritten when 2.jpg is held nor be
    // touched by restore.
    drive.write("Photos/2.jpg.undelivered", "held by an earlier run");

    HeldFiles held;
    EXPECT_TRUE(held.hold("D:\\Photos\\1.jpg"));
    EXPECT_TRUE(held.hold("D:\\Photos\\2.jpg"));
    // A file that is already gone is held as nothing, and the call still succeeds.
    EXPECT_TRUE(held.hold("D:\\Photos\\9.jpg"));  // already gone: nothing to keep
    // what the control does after the event
    zel::files::deleteFile("D:\\Photos\\1.jpg");
    zel::files::deleteFile("D:\\Photos\\2.jpg");
    EXPECT_FALSE(std::filesystem::exists(drive / "Photos/1.jpg"));

    // An empty list means every held file got its name back.
    EXPECT_TRUE(held.restore().empty());
    EXPECT_TRUE(held.empty());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(zel::files::readFile("D:\\Photos\\1.jpg", bytes).ok());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "page one");
    ASSERT_TRUE(zel::files::readFile("D:\\Photos\\2.jpg", bytes).ok());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "page two");
    ASSERT_TRUE(zel::files::readFile("D:\\Photos\\2.jpg.undelivered", bytes).ok());  // never replaced
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "held by an earlier run");
}

TEST(HeldFiles, APageWhoseNameWasTakenStaysUnderItsHeldName) {
    zel::test::ScratchDir drive;
    zel::test::ScopedEnv env;
    env.set("ZEL_DRIVE_D", drive.path());
    drive.write("Photos/1.jpg", "delivered page");
    HeldFiles held;
    ASSERT_TRUE(held.hold("D:\\Photos\\1.jpg"));
    drive.write("Photos/1.jpg", "a new picture of that name");
    // A new file now has the held file's name, so restore leaves the held copy where it is and
    // reports it under the name with ".undelivered" appended.
    const auto stuck = held.restore();
    ASSERT_EQ(stuck.size(), 1u);
    EXPECT_EQ(stuck[0], "D:\\Photos\\1.jpg.undelivered");
    EXPECT_TRUE(std::filesystem::exists(drive / "Photos/1.jpg.undelivered"));
}
