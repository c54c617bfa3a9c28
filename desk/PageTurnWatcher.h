#pragma once
// Capture on page turn for the desktop program: a thread of its own takes the newest frame
// of the live picture from the capture library (into a frame buffer of its own, so that it
// never shares the window's grab buffer), makes a small grey copy of it
// (pages::GreyDownscale) and feeds that to pages::TurnDetector. When the detector says a
// new page lies still, it calls the page function, which posts the capture command to the
// window: every capture still runs on the UI thread, through the window's own path.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Capture.h"
#include "pages/TurnDetector.h"

namespace zel::desk {

class PageTurnWatcher {
public:
    // grab: the newest whole frame into the context's buffer as a BMP file image (the
    // library's GetRawFrame), false when there is none (no session, preview stopped).
    // page: called on the watcher's thread once per new page.
    using Grab = std::function<bool(CaptureContext *)>;
    PageTurnWatcher(Grab grab, std::function<void()> page);
    ~PageTurnWatcher();  // stops and joins
    PageTurnWatcher(const PageTurnWatcher &) = delete;
    PageTurnWatcher &operator=(const PageTurnWatcher &) = delete;

    // Starts watching with a new detector (the first page still lying there is captured
    // first); a running watch is restarted.
    void start(pages::TurnSettings settings);
    // Ends the watch and joins its thread; the page function is not called after that.
    void stop();
    bool running() const { return thread_.joinable(); }

    // Pages the detector has asked for since start.
    int pagesSeen() const { return pages_; }

    // The pause between two looks at the live picture. A grab copies the whole frame (some
    // 20 ms of a core for 2048 x 1536), so the watch looks up to about 14 times a second:
    // enough to see a turn and a page lying still, without taking the preview's time. A
    // frame seen twice is told by its unchanged grey copy.
    static constexpr std::chrono::milliseconds kPollPeriod{50};

private:
    void run(pages::TurnSettings settings);

    Grab grab_;
    std::function<void()> page_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::atomic<int> pages_{0};
};

}  // namespace zel::desk
