/*
 * Checks an auto-reset event: set signals it, each successful wait consumes the signal so the next
 * zero-timeout wait fails, a constructor flag of true starts it signalled, and reset clears it. A
 * timeout of 0 only polls and -1 waits without limit. The thread tests show one set releasing
 * exactly one blocked waiter, and a set from another thread waking the waiting thread.
 */
#include "platform/sys/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using zel::AutoResetEvent;

namespace {

TEST(AutoResetEvent, ResetsItselfAfterReleasingAWaiter) {
    AutoResetEvent event;
    EXPECT_FALSE(event.wait(0));
    event.set();
    event.set();  // setting a set event changes nothing
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.wait(0));

    AutoResetEvent initiallySet(true);
    EXPECT_TRUE(initiallySet.wait(-1));
    EXPECT_FALSE(initiallySet.wait(0));

    event.set();
    event.reset();
    EXPECT_FALSE(event.wait(0));
}

TEST(AutoResetEvent, TimedWaitGivesUp) {
    AutoResetEvent event;
    EXPECT_FALSE(event.wait(20));
}

TEST(AutoResetEvent, EachSetReleasesOneWaiter) {
    AutoResetEvent event;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            event.wait(-1);
            ++released;
        });
    // Sets one at a time and spins until the count catches up, because a second set landing on a
    // still-signalled event would change nothing and its waiter would never wake.
    for (int k = 1; k <= 3; ++k) {
        event.set();
        while (released.load() < k) std::this_thread::yield();
        EXPECT_EQ(released.load(), k);
        EXPECT_FALSE(event.wait(0)) << "the released waiter has reset the event";
    }
    for (std::thread &t : waiters) t.join();
}

TEST(AutoResetEvent, WakesAWaiterSetFromAnotherThread) {
    AutoResetEvent event;
    std::thread setter([&] { event.set(); });
    EXPECT_TRUE(event.wait(-1));
    setter.join();
}

}  // namespace
