/*
 * Holds one thread's incoming work under a single lock. post and pushSent append messages and wake
 * the owner, which sleeps in waitForWork and drains the queue with takePosted and takeSent. For a
 * cross-thread send, the sender pushes a SentMessage onto the target queue, then blocks in
 * waitForReply on its own queue until complete sets the result under the sender's lock and signals
 * it. retire closes the queue: later posts and sends fail, and waiting senders get 0.
 */
#include "platform/window/MessageQueue.h"

#include <algorithm>

namespace zel::win {

// Wakes the owner, then calls the wake handler outside the lock so that it may post or pump.
void MessageQueue::notify(std::unique_lock<std::mutex> &lock) {
    cv_.notify_all();
    // The handler is copied while locked, so a concurrent setWakeHandler or retire cannot change
    // it during the call.
    const std::function<void()> handler = wakeHandler_;
    lock.unlock();
    if (handler) handler();
}

bool MessageQueue::post(const MSG &message) {
    std::unique_lock lock(mutex_);
    if (!alive_) return false;
    posted_.push_back(message);
    notify(lock);
    return true;
}

bool MessageQueue::pushSent(const std::shared_ptr<SentMessage> &sent) {
    std::unique_lock lock(mutex_);
    if (!alive_) return false;
    sent_.push_back(sent);
    notify(lock);
    return true;
}

void MessageQueue::dropFor(HWND window) {
    std::lock_guard lock(mutex_);
    posted_.erase(std::remove_if(posted_.begin(), posted_.end(), [&](const MSG &m) { return m.hwnd == window; }),
                  posted_.end());
}

std::optional<MSG> MessageQueue::takePosted() {
    std::lock_guard lock(mutex_);
    if (posted_.empty()) return std::nullopt;
    const MSG m = posted_.front();
    posted_.pop_front();
    return m;
}

std::shared_ptr<SentMessage> MessageQueue::takeSent() {
    std::lock_guard lock(mutex_);
    if (sent_.empty()) return nullptr;
    auto s = sent_.front();
    sent_.pop_front();
    return s;
}

void MessageQueue::complete(SentMessage &sent, LRESULT result) {
    MessageQueue &sender = *sent.sender;
    // The result and done flag are guarded by the sender's lock, and waitForReply sleeps on the
    // sender's condition variable, so both are set and signalled there.
    std::lock_guard lock(sender.mutex_);
    sent.result = result;
    sent.done = true;
    sender.cv_.notify_all();
}

void MessageQueue::wake() {
    std::unique_lock lock(mutex_);
    woken_ = true;
    notify(lock);
}

bool MessageQueue::waitForWork(const Deadline &deadline) {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return woken_ || !posted_.empty() || !sent_.empty(); };
    const bool got = deadline ? cv_.wait_until(lock, *deadline, ready) : (cv_.wait(lock, ready), true);
    // The wake flag is consumed whether or not the wait timed out.
    woken_ = false;
    return got;
}

void MessageQueue::waitForReply(const SentMessage &sent) {
    std::unique_lock lock(mutex_);
    // Also returns when a message is sent to this thread, so the caller can handle it and wait
    // again instead of blocking while another thread waits on it.
    cv_.wait(lock, [&] { return sent.done || !sent_.empty(); });
}

bool MessageQueue::replied(const SentMessage &sent) {
    std::lock_guard lock(mutex_);
    return sent.done;
}

void MessageQueue::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    wakeHandler_ = std::move(handler);
}

void MessageQueue::retire() {
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard lock(mutex_);
        alive_ = false;
        posted_.clear();
        pending.swap(sent_);
        wakeHandler_ = nullptr;
    }
    // Completion takes each sender's lock, which may be this queue's own, so it runs only after
    // this lock is released.
    for (auto &s : pending) complete(*s, 0);
}

bool MessageQueue::alive() {
    std::lock_guard lock(mutex_);
    return alive_;
}

}  // namespace zel::win
