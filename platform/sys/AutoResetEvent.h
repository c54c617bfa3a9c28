#pragma once
// An event that releases one waiter and resets itself, with a timed wait.
#include <condition_variable>
#include <mutex>

#include "zel/export.h"

namespace zel {

class ZEL_PLATFORM_API AutoResetEvent {
public:
    explicit AutoResetEvent(bool signalled = false) : signalled_(signalled) {}
    void set();
    void reset();
    // Waits until the event is set or the time runs out (timeoutMs < 0 waits forever).
    // Returns true when the event was set; it is reset again on the way out.
    bool wait(int timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_;
};

}  // namespace zel
