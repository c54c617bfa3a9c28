#pragma once
// Timed capture: loops on threads of their own that post the capture command to the main
// window, at once and then after every interval, while the interval is above 0 and the
// preview runs. Every loop reads the same interval, so stopping (interval 0) ends them all
// after their current sleep; starting while loops run adds a further loop. The loops only
// post: every capture runs on the UI thread.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zel::desk {

class TimedCapture {
public:
    // post: queues one capture command (called on a loop's thread). previewRunning: the
    // window's preview flag. unitMs: the length of one interval unit (a second).
    TimedCapture(std::function<void()> post, const std::atomic<bool> &previewRunning, int unitMs = 1000);
    // Ends every loop at once and joins it.
    ~TimedCapture();
    TimedCapture(const TimedCapture &) = delete;
    TimedCapture &operator=(const TimedCapture &) = delete;

    int interval() const { return interval_; }
    void setInterval(int seconds) { interval_ = seconds; }
    // Starts a further loop when the preview runs and the interval is at least 1.
    bool start();
    // Interval 0: the loops end after their current sleep.
    void stop() { interval_ = 0; }
    // Loops that have not ended yet.
    int runningLoops() const { return running_; }
    // Wakes every loop from its sleep, ends and joins them (the window is closing).
    void shutdown();

private:
    struct Loop {
        std::thread thread;
        std::atomic<bool> ended{false};
    };
    void run(Loop &loop);
    void joinEnded();

    std::function<void()> post_;
    const std::atomic<bool> &previewRunning_;
    const int unitMs_;
    std::atomic<int> interval_{5};
    std::atomic<int> running_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::vector<std::unique_ptr<Loop>> loops_;  // touched on the UI thread only
};

}  // namespace zel::desk
