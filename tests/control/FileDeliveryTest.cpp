// Delivery of a session's pages: one event per file in list order, the four values, which
// entries are skipped and which files are deleted afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "control/Base64Encoder.h"
#include "control/FileDelivery.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using zel::control::SaveFileEvents;

// The four delivered values, with the file content base64-encoded so events compare and print as
// text.
struct Event {
    std::string count, fullName, fileName, fileData;
    bool operator==(const Event &) const = default;
};

// GoogleTest finds this PrintTo by argument-dependent lookup in the same namespace and uses it in
// failure messages about Event.
void PrintTo(const Event &e, std::ostream *os) {
    *os << "{" << e.count << ", " << e.fullName << ", " << e.fileName << ", " << e.fileData << "}";
}

// Records the events; also notes which files still existed while each event ran.
class Recorder : public SaveFileEvents {
public:
    explicit Recorder(const zel::test::ScratchDir &dir) : dir_(dir) {}
    void FireZel_SaveFile(const std::string &count, const std::string &fullName, const std::string &fileName,
                          std::span<const uint8_t> fileContent) override {
        events.push_back({count, fullName, fileName, zel::control::encodeBase64(fileContent)});
        // This records whether the file was still on disk while its event ran. That shows deletion
        // happens only after the event returns.
        presentDuringEvent.push_back(std::filesystem::exists(dir_ / ("Photos/" + fileName)));
    }
    std::vector<Event> events;
    std::vector<bool> presentDuringEvent;

private:
    // dir_ refers to the fixture's scratch, which is declared before recorder and so outlives it.
    const zel::test::ScratchDir &dir_;
};

class FileDeliveryTest : public ::testing::Test {
protected:
    FileDeliveryTest() { env.set("ZEL_DRIVE_D", scratch.path()); }
    std::string photo(const std::string &name, const std::string &content) {
        scratch.write("Photos/" + name, content);
        return "D:\\Photos\\" + name;
    }
    bool exists(const std::string &name) const { return std::filesystem::exists(scratch / ("Photos/" + name)); }

    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
    Recorder recorder{scratch};
};

// The order given is kept, not sorted. The count is the number of entries, "3". "abc" encodes to
// YWJj, "M" to TQ==, and an empty file to an empty string.
TEST_F(FileDeliveryTest, OneEventPerFileInListOrderWithTheFourValues) {
    const std::vector<std::string> files = {photo("3.jpg", "abc"), photo("1.jpg", "M"), photo("2.jpg", "")};
    EXPECT_TRUE(zel::control::deliverFiles(files, false, recorder));
    EXPECT_THAT(recorder.events, testing::ElementsAre(Event{"3", "D:\\Photos\\3.jpg", "3.jpg", "YWJj"},
                                                      Event{"3", "D:\\Photos\\1.jpg", "1.jpg", "TQ=="},
                                                      Event{"3", "D:\\Photos\\2.jpg", "2.jpg", ""}));
    EXPECT_TRUE(exists("1.jpg") && exists("2.jpg") && exists("3.jpg"));
}

// The given path is found on disk regardless of case. fullName keeps the path as given, while
// fileName takes the name stored on disk, A.JPG.
TEST_F(FileDeliveryTest, TheFileNameIsTheOneOnDisk) {
    scratch.write("Photos/A.JPG", "Ma");
    EXPECT_TRUE(zel::control::deliverFiles({"d:\\photos\\a.jpg"}, false, recorder));
    EXPECT_THAT(recorder.events, testing::ElementsAre(Event{"1", "d:\\photos\\a.jpg", "A.JPG", "TWE="}));
}

// A removed file and a folder produce no events, yet the count still includes them, giving "4"
// across four entries.
TEST_F(FileDeliveryTest, MissingEntriesAreSkippedButCounted) {
    const std::vector<std::string> files = {photo("1.jpg", "a"), photo("2.jpg", "b"), photo("3.jpg", "c")};
    std::filesystem::remove(scratch / "Photos/2.jpg");
    scratch.mkdir("Photos/4.jpg");
    std::vector<std::string> withFolder = files;
    withFolder.push_back("D:\\Photos\\4.jpg");
    EXPECT_TRUE(zel::control::deliverFiles(withFolder, false, recorder));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].fileName, "1.jpg");
    EXPECT_EQ(recorder.events[1].fileName, "3.jpg");
    EXPECT_EQ(recorder.events[0].count, "4");
    EXPECT_EQ(recorder.events[1].count, "4");
}

TEST_F(FileDeliveryTest, DeleteAfterDeliveryRemovesEachFileOnceItsEventReturned) {
    const std::string one = photo("1.jpg", "a"), two = photo("2.jpg", "bb");
    // Deleting after delivery turns the repeated entry into a missing one. The count stays "3".
    EXPECT_TRUE(zel::control::deliverFiles({one, two, one}, true, recorder));
    // The entry listed twice is delivered once: the second time its file is gone.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].count, "3");
    EXPECT_THAT(recorder.presentDuringEvent, testing::ElementsAre(true, true));
    EXPECT_FALSE(exists("1.jpg"));
    EXPECT_FALSE(exists("2.jpg"));
}

TEST_F(FileDeliveryTest, AReadOnlyFileIsDeliveredWithItsContent) {
    const std::string path = photo("1.jpg", "abcd");
    chmod((scratch / "Photos/1.jpg").c_str(), 0444);
    EXPECT_TRUE(zel::control::deliverFiles({path}, false, recorder));
    EXPECT_THAT(recorder.events, testing::ElementsAre(Event{"1", path, "1.jpg", "YWJjZA=="}));
}

TEST_F(FileDeliveryTest, AFileThatCannotBeReadIsDeliveredButNeverDeleted) {
    if (geteuid() == 0) {
        // root reads any file: a kernel attribute file stands in, whose length is a page
        // but whose content is shorter, so the whole length can never be read.
        const char *const shortFile = "/sys/kernel/mm/transparent_hugepage/enabled";
        if (!std::filesystem::exists(shortFile)) GTEST_SKIP() << "no file that reads short";
        scratch.mkdir("Photos");
        std::filesystem::create_symlink(shortFile, scratch / "Photos/1.jpg");
    } else {
        photo("1.jpg", "abcd");
        chmod((scratch / "Photos/1.jpg").c_str(), 0);
    }
    const std::string readable = photo("2.jpg", "M");
    // The unreadable file still gets an event, and the call still returns true. Only the file that
    // was read fully is deleted.
    EXPECT_TRUE(zel::control::deliverFiles({"D:\\Photos\\1.jpg", readable}, true, recorder));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_TRUE(exists("1.jpg"));
    EXPECT_FALSE(exists("2.jpg"));
}

}  // namespace
