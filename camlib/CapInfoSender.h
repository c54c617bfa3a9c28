#pragma once
// A thread that sends a camera's capture-information record whenever it is asked to, so that
// the streaming thread never waits for the device. It is started on the caller's thread (the
// streaming path allocates nothing) and runs until stopped.
#include <atomic>
#include <functional>
#include <thread>

#include "platform/sys/AutoResetEvent.h"

namespace zel::camlib {

class CapInfoSender {
public:
    CapInfoSender() = default;
    ~CapInfoSender() { stop(); }
    CapInfoSender(const CapInfoSender &) = delete;
    CapInfoSender &operator=(const CapInfoSender &) = delete;

    // Starts the thread, which calls send for every request; nothing when it runs already.
    void start(std::function<void()> send);
    // Ends the thread and joins it; nothing when it does not run.
    void stop();
    bool running() const { return thread_.joinable(); }
    // Has the running thread send once more; requests made meanwhile fold into one.
    void request() { event_.set(); }

private:
    std::thread thread_;
    AutoResetEvent event_{false};
    std::atomic<bool> stop_{false};
};

}  // namespace zel::camlib
