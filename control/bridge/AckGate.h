#pragma once
// Where the UI thread, inside the control's synchronous Zel_SaveFile event, waits for the
// page's acknowledgement that the network thread receives. While it waits the UI thread
// runs nothing else, exactly as a page's event handler holds the control: the capture
// dialog cannot be clicked into a second delivery meanwhile.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zel::bridge {

class AckGate {
public:
    enum class Outcome { Acknowledged, PageGone };

    // A new session with its page present.
    void open();
    // The page went away: the current wait and every later one end at once.
    void abandon();
    void acknowledge(uint64_t seq);
    bool pagePresent() const;
    // Blocks until seq is acknowledged or the page is gone.
    Outcome wait(uint64_t seq);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool present_ = false;
    uint64_t acknowledged_ = 0;
};

}  // namespace zel::bridge
