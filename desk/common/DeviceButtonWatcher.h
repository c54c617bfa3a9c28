#pragma once
// The thread that turns the camera's snapshot button into a click of the owner's capture
// button: every 200 ms it takes the snapshot flag of the current capture context and, when
// it was set, posts WM_COMMAND with wParam (5 << 16) | commandId and lParam 0 to the owner
// as a queued MessageEvent. A press within one pass gives one command.
#include <condition_variable>
#include <mutex>
#include <thread>

class QObject;

namespace zel::desk {

class DeviceButtonWatcher {
public:
    static constexpr int kPassMs = 200;
    static constexpr unsigned kNotificationCode = 5;

    DeviceButtonWatcher() = default;
    ~DeviceButtonWatcher() { stop(); }
    DeviceButtonWatcher(const DeviceButtonWatcher &) = delete;
    DeviceButtonWatcher &operator=(const DeviceButtonWatcher &) = delete;

    // Sets the run flag and starts the thread (a running one is stopped first).
    void start(QObject *owner, unsigned commandId);
    // Clears the run flag and joins the thread; it ends at once, not after its pass.
    void stop();
    bool running() const { return thread_.joinable(); }

private:
    void run(QObject *owner, unsigned commandId);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool run_ = false;
    std::thread thread_;
};

}  // namespace zel::desk
