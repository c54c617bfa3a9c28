/*
 * Guards two values with one mutex: whether the page is present and the highest acknowledged
 * sequence. A condition variable wakes the waiters whenever either value changes.
 */
#include "control/bridge/AckGate.h"

namespace zel::bridge {

void AckGate::open() {
    std::lock_guard lock(mutex_);
    present_ = true;
    acknowledged_ = 0;
}

void AckGate::abandon() {
    {
        std::lock_guard lock(mutex_);
        present_ = false;
    }
    changed_.notify_all();
}

void AckGate::acknowledge(uint64_t seq) {
    {
        std::lock_guard lock(mutex_);
        // Acknowledgements may arrive out of order and only the highest is kept, so a wait for 3
        // ends once 5 is acknowledged.
        if (seq > acknowledged_) acknowledged_ = seq;
    }
    changed_.notify_all();
}

bool AckGate::pagePresent() const {
    std::lock_guard lock(mutex_);
    return present_;
}

AckGate::Outcome AckGate::wait(uint64_t seq) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return acknowledged_ >= seq || !present_; });
    return acknowledged_ >= seq ? Outcome::Acknowledged : Outcome::PageGone;
}

}  // namespace zel::bridge
