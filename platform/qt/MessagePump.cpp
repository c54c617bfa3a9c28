#include "platform/qt/MessagePump.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <mutex>

#include "platform/window/WindowManager.h"
#include "zel/window.h"

namespace zel::qt {

// What the wake handler reaches from other threads: it may run after the pump is gone,
// so the pointer is cleared under the lock first.
struct MessagePump::Shared {
    std::mutex mutex;
    MessagePump *pump = nullptr;
    std::atomic<bool> queued{false};
};

MessagePump &MessagePump::install() {
    static thread_local MessagePump *installed = nullptr;
    if (!installed) {
        installed = new MessagePump;
        QObject::connect(installed, &QObject::destroyed, [] { installed = nullptr; });
    }
    return *installed;
}

MessagePump::MessagePump() : QObject(QCoreApplication::instance()), shared_(std::make_shared<Shared>()) {
    shared_->pump = this;
    win::setWakeHandler([shared = shared_] {
        if (shared->queued.exchange(true)) return;
        std::lock_guard lock(shared->mutex);
        if (shared->pump)
            QMetaObject::invokeMethod(
                shared->pump, [pump = shared->pump] { pump->pumpNow(); }, Qt::QueuedConnection);
    });
    // Work that arrived before the handler was there.
    QMetaObject::invokeMethod(
        this, [this] { pumpNow(); }, Qt::QueuedConnection);
}

MessagePump::~MessagePump() {
    win::setWakeHandler(nullptr);
    std::lock_guard lock(shared_->mutex);
    shared_->pump = nullptr;
}

int MessagePump::pumpNow() {
    // Cleared first: work arriving while this pump runs queues the next one.
    shared_->queued = false;
    return zel_pump_messages(0);
}

}  // namespace zel::qt
