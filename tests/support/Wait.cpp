/*
 * Two polling loops with a deadline. waitUntil sleeps a millisecond between checks, and pumpUntil
 * calls zel_pump_messages(10) between checks so this thread's message handlers can make the
 * condition true.
 */
#include "tests/support/Wait.h"

#include <thread>

#include "zel/window.h"

namespace zel::test {

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // One last check after the deadline counts a change made during the final sleep; pumpUntil
        // returns false without that check.
        if (std::chrono::steady_clock::now() > end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool pumpUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        zel_pump_messages(10);
    }
    return true;
}

}  // namespace zel::test
