// Timed capture loops: the first post at once, one per interval, several loops ending
// together when the interval becomes 0, no loop without a preview or a positive interval.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desk/TimedCapture.h"
#include "tests/support/Wait.h"

namespace zel::desk {
namespace {

// posts counts the calls of the post callback. The loops read preview while they run, so a test
// can stop them by clearing it.
class TimedCaptureTest : public ::testing::Test {
protected:
    std::atomic<int> posts{0};
    std::atomic<bool> preview{true};
    // One interval unit is 5 ms here.
    TimedCapture timed{[this] { ++posts; }, preview, 5};
};

// With a 5 ms unit, interval 1 posts at once and then every 5 ms. After the loops end, 50 ms (ten
// intervals) adds no post.
TEST_F(TimedCaptureTest, PostsAtOnceAndEveryIntervalUntilStopped) {
    timed.setInterval(1);
    ASSERT_TRUE(timed.start());
    ASSERT_TRUE(test::waitUntil([&] { return posts >= 3; }));
    timed.stop();
    ASSERT_TRUE(test::waitUntil([&] { return timed.runningLoops() == 0; }));
    const int after = posts;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(posts, after);
}

// Each start() adds its own loop, and one stop() ends all of them.
TEST_F(TimedCaptureTest, SeveralLoopsEndTogether) {
    timed.setInterval(2);
    ASSERT_TRUE(timed.start());
    ASSERT_TRUE(timed.start());
    ASSERT_TRUE(timed.start());
    EXPECT_EQ(timed.runningLoops(), 3);
    timed.stop();
    EXPECT_TRUE(test::waitUntil([&] { return timed.runningLoops() == 0; }));
}

// Ending the loops through the preview leaves the interval setting as it was.
TEST_F(TimedCaptureTest, StoppingThePreviewEndsTheLoops) {
    timed.setInterval(1);
    ASSERT_TRUE(timed.start());
    preview = false;
    EXPECT_TRUE(test::waitUntil([&] { return timed.runningLoops() == 0; }));
    EXPECT_EQ(timed.interval(), 1);
}

// A refused start() posts nothing, not even the immediate first post.
TEST_F(TimedCaptureTest, NoLoopWithoutPreviewOrPositiveInterval) {
    for (int interval : {0, -3}) {
        timed.setInterval(interval);
        EXPECT_FALSE(timed.start()) << interval;
    }
    timed.setInterval(1);
    preview = false;
    EXPECT_FALSE(timed.start());
    EXPECT_EQ(posts, 0);
}

// Setting a non-positive interval while a loop sleeps makes that loop end.
TEST_F(TimedCaptureTest, ANegativeIntervalEndsARunningLoop) {
    timed.setInterval(1);
    ASSERT_TRUE(timed.start());
    timed.setInterval(-1);
    EXPECT_TRUE(test::waitUntil([&] { return timed.runningLoops() == 0; }));
}

// Here one unit is a minute, so interval 5 sleeps five minutes. shutdown() must wake that sleep
// and return only once no loop runs. After it, start() is refused.
TEST_F(TimedCaptureTest, ShutdownWakesLongSleeps) {
    TimedCapture slow{[this] { ++posts; }, preview, 60000};
    slow.setInterval(5);
    ASSERT_TRUE(slow.start());
    ASSERT_TRUE(test::waitUntil([&] { return posts == 1; }));
    slow.shutdown();
    EXPECT_EQ(slow.runningLoops(), 0);
    EXPECT_FALSE(slow.start());
}

}  // namespace
}  // namespace zel::desk
