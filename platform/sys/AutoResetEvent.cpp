/*
 * Keeps a flag under a mutex with a condition variable; set raises it and wakes one waiter, and a
 * successful wait lowers it again, so each set releases at most one wait.
 */
#include "platform/sys/AutoResetEvent.h"

#include <chrono>

namespace zel {

void AutoResetEvent::set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    cv_.notify_one();
}

void AutoResetEvent::reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool AutoResetEvent::wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    if (timeoutMs < 0) cv_.wait(lock, [&] { return signalled_; });
    else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return signalled_; })) return false;
    signalled_ = false;
    return true;
}

}  // namespace zel
