/*
 * Runs the timed-capture loops. start gives each loop its own thread, which posts, sleeps
 * interval_ times unitMs_ on a condition variable and repeats. shutdown sets quit_ under the mutex
 * and wakes every sleep before joining. Threads that ended are joined and dropped by the next
 * start.
 */
#include "desk/TimedCapture.h"

#include <algorithm>
#include <chrono>

namespace zel::desk {

TimedCapture::TimedCapture(std::function<void()> post, const std::atomic<bool> &previewRunning, int unitMs)
    : post_(std::move(post)), previewRunning_(previewRunning), unitMs_(unitMs) {}

TimedCapture::~TimedCapture() { shutdown(); }

bool TimedCapture::start() {
    // Reaps loops that already ended, so loops_ does not grow with each start.
    joinEnded();
    if (!previewRunning_ || interval_ < 1) return false;
    {
        std::lock_guard lock(mutex_);
        if (quit_) return false;
    }
    auto loop = std::make_unique<Loop>();
    // Counted before the thread exists, so runningLoops also counts a loop that has not yet
    // entered run.
    ++running_;
    loop->thread = std::thread(&TimedCapture::run, this, std::ref(*loop));
    loops_.push_back(std::move(loop));
    return true;
}

void TimedCapture::run(Loop &loop) {
    std::unique_lock lock(mutex_);
    // A negative interval (typed as such) ends the loop rather than posting without a pause.
    while (!quit_ && interval_ > 0 && previewRunning_) {
        lock.unlock();
        post_();
        lock.lock();
        const auto sleep = std::chrono::milliseconds(int64_t(interval_) * unitMs_);
        wake_.wait_for(lock, sleep, [&] { return quit_; });
    }
    --running_;
    loop.ended = true;
}

void TimedCapture::joinEnded() {
    for (auto &loop : loops_)
        if (loop->ended && loop->thread.joinable()) loop->thread.join();
    std::erase_if(loops_, [](const auto &loop) { return !loop->thread.joinable(); });
}

void TimedCapture::shutdown() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (auto &loop : loops_)
        if (loop->thread.joinable()) loop->thread.join();
    loops_.clear();
}

}  // namespace zel::desk
