#pragma once
// The message queue of one thread: messages posted to its windows, and messages sent to
// them from other threads, whose senders wait until this thread has handled them.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "zel/window.h"

namespace zel::win {

class MessageQueue;

// A message sent across threads; the sender waits until done.
struct SentMessage {
    MSG message{};
    std::shared_ptr<MessageQueue> sender;
    LRESULT result = 0;  // both guarded by the sender's queue lock
    bool done = false;
};

class MessageQueue {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    // false once the owning thread has ended: the message is dropped.
    bool post(const MSG &message);
    bool pushSent(const std::shared_ptr<SentMessage> &sent);
    // Removes the posted messages of a window that is going away.
    void dropFor(HWND window);

    std::optional<MSG> takePosted();
    std::shared_ptr<SentMessage> takeSent();
    // Hands the result back to the waiting sender.
    static void complete(SentMessage &sent, LRESULT result);

    // Something else for this thread to look at (a window of it needs painting).
    void wake();
    // Waits until a message arrives, wake() is called or the deadline passes; false on time-out.
    bool waitForWork(const Deadline &deadline);
    // Waits, as the sender, until `sent` is done or a message is sent to this thread.
    void waitForReply(const SentMessage &sent);
    bool replied(const SentMessage &sent);

    // Called on another thread whenever work arrives (the Qt host schedules a pump).
    void setWakeHandler(std::function<void()> handler);

    // The owning thread ends: pending senders get 0, posted messages are dropped.
    void retire();
    bool alive();

private:
    void notify(std::unique_lock<std::mutex> &lock);

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<MSG> posted_;
    std::deque<std::shared_ptr<SentMessage>> sent_;
    bool woken_ = false;
    bool alive_ = true;
    std::function<void()> wakeHandler_;
};

}  // namespace zel::win
