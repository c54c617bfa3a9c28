#pragma once
// A window message delivered to a dialog on the UI thread. Library callbacks, the device-button
// watcher and worker threads post these (QCoreApplication::postEvent) instead of touching a widget;
// the dialog's event() handles them like its message map would.

#include <QEvent>
#include <cstdint>

namespace zel::desk {

class MessageEvent : public QEvent {
public:
    MessageEvent(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0)
        : QEvent(eventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

    // One Qt event type for every posted window message, registered on first use.
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    unsigned message() const { return message_; }
    uintptr_t wParam() const { return wParam_; }
    intptr_t lParam() const { return lParam_; }

private:
    unsigned message_;
    uintptr_t wParam_;
    intptr_t lParam_;
};

}  // namespace zel::desk
