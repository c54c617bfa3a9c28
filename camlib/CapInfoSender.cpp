/*
 * Runs a worker that calls send once for each wake of its auto-reset event, until stopped.
 */
#include "camlib/CapInfoSender.h"

#include <utility>

namespace zel::camlib {

void CapInfoSender::start(std::function<void()> send) {
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this, send = std::move(send)] {
        for (;;) {
            event_.wait(-1);
            // Checked after waking, so the final wake from stop ends the loop instead of sending.
            if (stop_) return;
            send();
        }
    });
}

void CapInfoSender::stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    event_.set();
    thread_.join();
}

}  // namespace zel::camlib
