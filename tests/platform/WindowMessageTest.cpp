// Sending and posting messages within and across threads, and pumping them.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/window/WindowManager.h"
#include "tests/platform/WindowTestSupport.h"

using namespace zel::win::test;

namespace {

// A window owned by a thread of its own that pumps until told to stop.
class PumpingOwner {
public:
    // The window is created on the new thread, and the constructor blocks on the future until it
    // exists. The owner thread then pumps, waiting 5 each time, until stop_ is set.
    explicit PumpingOwner(Recorder &rec) {
        const char *cls = recordingClass("RecordingOwned");
        std::promise<HWND> made;
        auto madeFuture = made.get_future();
        thread_ = std::thread([&rec, cls, &made, this] {
            HWND w = zel_create_window_ex(cls, "", WS_VISIBLE, 0, 0, 8, 8, nullptr, 0, &rec);
            made.set_value(w);
            while (!stop_) zel_pump_messages(5);
            zel_destroy_window(w);
        });
        window = madeFuture.get();
    }
    // Stops the pump and joins; the window is destroyed on its own thread before that thread
    // exits.
    ~PumpingOwner() {
        stop_ = true;
        thread_.join();
    }
    HWND window = nullptr;
    std::thread::id id() const { return thread_.get_id(); }

private:
    // Atomic because the destructor sets it from another thread while the owner thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(WindowMessages, SendOnTheOwningThreadCallsTheProcedureAtOnce) {
    Recorder rec;
    rec.handler = [](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_USER + 7) return static_cast<LRESULT>(w + l);
        return std::nullopt;
    };
    HWND w = zel_create_window_ex(recordingClass("RecordingSend"), "", 0, 0, 0, 1, 1, nullptr, 0, &rec);
    rec.clear();
    // The handler returns wParam + lParam, so 40 + 2 = 42, computed synchronously on the calling
    // thread.
    EXPECT_EQ(zel_send_message(w, WM_USER + 7, 40, 2), 42);
    ASSERT_EQ(rec.received().size(), 1u);
    EXPECT_EQ(rec.received()[0].thread, std::this_thread::get_id());
    zel_destroy_window(w);
}

TEST(WindowMessages, SendFromAnotherThreadRunsOnTheOwnerWhileTheSenderWaits) {
    Recorder rec;
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_COMMAND) return l * 2;
        return std::nullopt;
    };
    PumpingOwner owner(rec);
    // The handler doubles lParam, so 21 gives 42; the send blocks until the owner's pump has run
    // the procedure.
    EXPECT_EQ(zel_send_message(owner.window, WM_COMMAND, MAKEWPARAM(32773, 0), 21), 42);
    std::vector<Received> got;  // the owner also paints its new window meanwhile
    for (const Received &r : rec.received())
        if (r.message == WM_COMMAND) got.push_back(r);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].thread, owner.id());
    // The command id 32773 is carried in the low word of wParam.
    EXPECT_EQ(LOWORD(got[0].wParam), 32773);
}

TEST(WindowMessages, PostedMessagesWaitForThePumpAndArriveInOrder) {
    Recorder rec;
    HWND w = zel_create_window_ex(recordingClass("RecordingPost"), "", 0, 0, 0, 1, 1, nullptr, 0, &rec);
    // Drains the messages from window creation before the record is cleared.
    zel_pump_messages(0);
    rec.clear();
    // Posting succeeds and queues the message without calling the procedure.
    for (int n : {10, 11, 12}) EXPECT_TRUE(zel_post_message(w, WM_USER + n, n, -n));
    EXPECT_TRUE(rec.received().empty());
    // The pump returns how many messages it dispatched, in posting order, with the negative lParam
    // intact.
    EXPECT_EQ(zel_pump_messages(0), 3);
    const auto got = rec.received();
    ASSERT_EQ(got.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].message, static_cast<UINT>(WM_USER + 10 + i));
        EXPECT_EQ(got[i].wParam, static_cast<WPARAM>(10 + i));
        EXPECT_EQ(got[i].lParam, -(10 + i));
    }
    // A second pump finds the queue empty and returns 0.
    EXPECT_EQ(zel_pump_messages(0), 0);
    zel_destroy_window(w);
}

TEST(WindowMessages, MessagesPostedFromAnotherThreadAreDispatchedOnTheOwner) {
    Recorder rec;
    HWND w = zel_create_window_ex(recordingClass("RecordingPostAcross"), "", 0, 0, 0, 1, 1, nullptr, 0, &rec);
    zel_pump_messages(0);
    rec.clear();
    std::thread poster([w] { zel_post_message(w, WM_USER + 11, 1, 2); });
    // Waits without limit until the message comes.
    EXPECT_EQ(zel_pump_messages(-1), 1);
    poster.join();
    const auto got = rec.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_USER + 11));
    EXPECT_EQ(got[0].thread, std::this_thread::get_id());
    zel_destroy_window(w);
}

TEST(WindowMessages, EachThreadPumpsOnlyTheMessagesOfItsOwnWindows) {
    Recorder rec;
    std::promise<HWND> made;
    std::promise<void> posted;
    std::promise<int> pumpedThere;
    std::thread owner([&] {
        HWND w = zel_create_window_ex(recordingClass("RecordingOwnQueue"), "", 0, 0, 0, 1, 1, nullptr, 0, &rec);
        // Validating drops the window's pending paint, so the owner's later pump finds only the
        // posted message.
        zel_validate_rect(w, nullptr);
        made.set_value(w);
        posted.get_future().wait();
        pumpedThere.set_value(zel_pump_messages(0));
        zel_destroy_window(w);
    });
    HWND w = made.get_future().get();
    zel_post_message(w, WM_USER + 3, 0, 0);
    // The message sits in the owner's queue, so this thread's pump finds nothing.
    EXPECT_EQ(zel_pump_messages(0), 0);  // not this thread's window
    posted.set_value();
    EXPECT_EQ(pumpedThere.get_future().get(), 1);
    owner.join();
}

TEST(WindowMessages, GetAndDispatchServeModalLoops) {
    Recorder rec;
    HWND w = zel_create_window_ex(recordingClass("RecordingModal"), "", 0, 0, 0, 1, 1, nullptr, 0, &rec);
    zel_pump_messages(0);
    rec.clear();
    // MAKELPARAM puts 3 in the low word and 4 in the high word.
    zel_post_message(w, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    MSG msg{};
    // Getting a message takes it from the queue without calling the procedure; only
    // dispatch_message does that.
    ASSERT_TRUE(zel_get_message(&msg, 0));
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 4);
    EXPECT_TRUE(rec.received().empty());
    zel_dispatch_message(&msg);
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WM_LBUTTONUP}));
    // The queue is now empty, so a second get fails.
    EXPECT_FALSE(zel_get_message(&msg, 1));
    zel_destroy_window(w);
}

TEST(WindowMessages, WhenTheOwningThreadEndsItsWindowsGoAndSendsReturnZero) {
    Recorder rec;
    HWND w = nullptr;
    std::thread owner(
        [&] { w = zel_create_window_ex(recordingClass("RecordingGone"), "", 0, 0, 0, 1, 1, nullptr, 0, &rec); });
    // The owner thread ended without destroying w, and the window ended with it.
    owner.join();
    ASSERT_TRUE(w);
    EXPECT_FALSE(zel_is_window(w));
    // Both send and post to a window that is gone give 0.
    EXPECT_EQ(zel_send_message(w, WM_USER, 0, 0), 0);
    EXPECT_EQ(zel_post_message(w, WM_USER, 0, 0), 0);
}

TEST(WindowMessages, ASenderWaitingOnAThreadThatEndsWithoutPumpingGetsZero) {
    Recorder rec;
    std::promise<HWND> made;
    std::promise<void> sending;
    std::thread owner([&] {
        made.set_value(zel_create_window_ex(recordingClass("RecordingEnds"), "", 0, 0, 0, 1, 1, nullptr, 0, &rec));
        sending.get_future().wait();  // ends without ever pumping
    });
    HWND w = made.get_future().get();
    rec.clear();
    // The send runs on a third thread because the owner never pumps. It must resolve to 0 once the
    // owner ends, and the procedure must never run.
    auto result = std::async(std::launch::async, [w] { return zel_send_message(w, WM_USER + 1, 0, 0); });
    // Lets the owner thread end while the send is still waiting.
    sending.set_value();
    EXPECT_EQ(result.get(), 0);
    owner.join();
    EXPECT_TRUE(rec.received().empty());
}

TEST(WindowMessages, TwoThreadsSendingToEachOthersWindowsDoNotBlock) {
    Recorder mine, theirs;
    HWND myWindow = zel_create_window_ex(recordingClass("RecordingMine"), "", 0, 0, 0, 1, 1, nullptr, 0, &mine);
    mine.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 2) return 5;
        return std::nullopt;
    };
    // Their window, while handling our message, sends one back to ours.
    theirs.handler = [myWindow](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Their window answers with a nested send back to ours while we are still blocked sending
        // to them; ours returns 5, so theirs returns 6.
        if (m == WM_USER + 1) return zel_send_message(myWindow, WM_USER + 2, 0, 0) + 1;
        return std::nullopt;
    };
    PumpingOwner other(theirs);
    // This thread must serve their nested send while it waits; otherwise each thread would wait on
    // the other forever.
    EXPECT_EQ(zel_send_message(other.window, WM_USER + 1, 0, 0), 6);
    ASSERT_FALSE(mine.received().empty());
    // The nested message ran on this thread, the one that owns myWindow.
    EXPECT_EQ(mine.received().back().thread, std::this_thread::get_id());
    zel_destroy_window(myWindow);
}

TEST(WindowMessages, AWakeHandlerHearsOfWorkForItsThread) {
    // The Qt host schedules a pump when it hears of work for the user-interface thread.
    Recorder rec;
    HWND w = zel_create_window_ex(recordingClass("RecordingWake"), "", 0, 0, 0, 1, 1, nullptr, 0, &rec);
    zel_pump_messages(0);
    std::atomic<int> wakes{0};
    // The handler is called when work is queued for the user-interface thread, here a post from
    // another thread.
    zel::win::setWakeHandler([&] { ++wakes; });
    // Joining first ensures the post, and the wake it causes, have happened before the count is
    // read.
    std::thread([w] { zel_post_message(w, WM_USER, 0, 0); }).join();
    EXPECT_GE(wakes.load(), 1);
    EXPECT_EQ(zel_pump_messages(0), 1);
    // Clears the handler because it captures the local counter by reference.
    zel::win::setWakeHandler(nullptr);
    zel_destroy_window(w);
}

}  // namespace
