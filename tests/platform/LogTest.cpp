/*
 * Tests of the logging module: a replaced sink receives category, level and text; the default sink
 * writes to standard error; a LineStream splits its text into one message per line; and a failure
 * in the ini library reaches the sink. CollectingSink installs a lambda with log::setSink and
 * keeps what setSink returned. Its destructor hands that back, so each test leaves the sink as it
 * found it.
 */
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ini/PrivateProfile.h"

using namespace zel;

namespace {

struct Entry {
    log::Category category;
    log::Level level;
    std::string message;
};

// Collects the messages while it lives, then puts the previous sink back.
class CollectingSink {
public:
    // The lambda captures this. The destructor body runs before entries is destroyed, so the old
    // sink is back in place before the lambda could touch a dead vector.
    CollectingSink()
        : previous_(log::setSink([this](log::Category c, log::Level l, std::string_view m) {
              entries.push_back({c, l, std::string(m)});
          })) {}
    ~CollectingSink() { log::setSink(previous_); }
    std::vector<Entry> entries;

private:
    log::Sink previous_;
};

}  // namespace

TEST(LogTest, AReplacedSinkGetsCategoryLevelAndTheExactText) {
    CollectingSink sink;
    // The expected text is exactly the printf-style result, with no prefix and no trailing newline
    // added by the logger.
    log::writef(log::Category::Capture, log::Level::Warning, "frame %d of %s", 7, "camera");
    log::write(log::Category::Ini, log::Level::Error, "ini: gone");
    ASSERT_EQ(sink.entries.size(), 2u);
    EXPECT_EQ(sink.entries[0].category, log::Category::Capture);
    EXPECT_EQ(sink.entries[0].level, log::Level::Warning);
    EXPECT_EQ(sink.entries[0].message, "frame 7 of camera");
    EXPECT_EQ(sink.entries[1].message, "ini: gone");
    EXPECT_STREQ(log::categoryName(sink.entries[1].category), "ini");
}

TEST(LogTest, TheDefaultSinkWritesOneLineToStandardError) {
    testing::internal::CaptureStderr();
    // No CollectingSink exists here, so the default sink is active, and the expected output adds
    // only a newline to the text.
    log::write(log::Category::Text, log::Level::Info, "text: hello");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "text: hello\n");
}

TEST(LogTest, EachFinishedLineOfAStreamIsOneMessage) {
    CollectingSink sink;
    {
        // The text holds two newlines and a tail without one; the tail is expected only when the
        // stream is destroyed at the closing brace, and it keeps the stream's category.
        log::LineStream stream(log::Category::Devices, log::Level::Warning);
        stream << "first " << 1 << "\nsecond\n"
               << "unfinished";
    }
    ASSERT_EQ(sink.entries.size(), 3u);
    EXPECT_EQ(sink.entries[0].message, "first 1");
    EXPECT_EQ(sink.entries[1].message, "second");
    EXPECT_EQ(sink.entries[2].message, "unfinished");
    EXPECT_EQ(sink.entries[2].category, log::Category::Devices);
}

TEST(LogTest, LibraryMessagesGoThroughTheSink) {
    CollectingSink sink;
    // The path names a folder that does not exist, so the write is expected to fail and report
    // exactly one message in the Ini category.
    EXPECT_FALSE(ini::writePrivateProfileString("s", "k", "v", "/proc/zel-no-such-folder/profile.ini"));
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].category, log::Category::Ini);
    EXPECT_EQ(sink.entries[0].message.rfind("ini: ", 0), 0u) << sink.entries[0].message;
}
