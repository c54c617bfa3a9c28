/*
 * Polls the snapshot press on a thread of its own: start sets the run flag under the mutex before
 * launching run, and stop clears it, wakes the wait and joins, so a new thread never runs beside
 * an old one.
 */
#include "desk/common/DeviceButtonWatcher.h"

#include <QCoreApplication>
#include <chrono>

#include "desk/common/CCaptureAdapter.h"
#include "desk/common/MessageEvent.h"
#include "zel/window.h"

namespace zel::desk {

void DeviceButtonWatcher::start(QObject *owner, unsigned commandId) {
    stop();
    {
        std::lock_guard lock(mutex_);
        run_ = true;
    }
    thread_ = std::thread([this, owner, commandId] { run(owner, commandId); });
}

void DeviceButtonWatcher::stop() {
    {
        std::lock_guard lock(mutex_);
        run_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DeviceButtonWatcher::run(QObject *owner, unsigned commandId) {
    std::unique_lock lock(mutex_);
    while (run_) {
        // The lock is released during the poll and the post, so stop can set the flag meanwhile.
        lock.unlock();
        if (CCaptureAdapter::takeSnapshotPress())
            QCoreApplication::postEvent(
                owner, new MessageEvent(WM_COMMAND, uintptr_t(kNotificationCode) << 16 | commandId, 0));
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(kPassMs), [this] { return !run_; });
    }
}

}  // namespace zel::desk
