#include "desk/PageTurnWatcher.h"

#include <span>
#include <vector>

#include "pages/GreyDownscale.h"
#include "platform/image/BmpReader.h"

namespace zel::desk {

namespace {

// The largest picture the library hands out (2048 x 1536, turned or not).
constexpr int kLargestSide = 2048;

}  // namespace

PageTurnWatcher::PageTurnWatcher(Grab grab, std::function<void()> page)
    : grab_(std::move(grab)), page_(std::move(page)) {}

PageTurnWatcher::~PageTurnWatcher() { stop(); }

void PageTurnWatcher::start(pages::TurnSettings settings) {
    stop();
    quit_ = false;
    pages_ = 0;
    thread_ = std::thread(&PageTurnWatcher::run, this, settings);
}

void PageTurnWatcher::stop() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PageTurnWatcher::run(pages::TurnSettings settings) {
    // A context of the watcher's own: the library writes each grab into its buffer, which
    // only this thread reads.
    std::vector<uint8_t> buffer(CAPTURE_BMP_BUFFER_BYTES);
    CaptureContext context{};
    context.bmpBuffer = buffer.data();
    pages::TurnDetector detector(settings);
    pages::GreyImage small, last;
    const auto start = std::chrono::steady_clock::now();
    auto lastFed = start;
    std::unique_lock lock(mutex_);
    while (!quit_) {
        lock.unlock();
        if (grab_(&context) && context.bmpBytes > 0) {
            image::BmpReader bmp;
            if (bmp.parse({buffer.data(), size_t(context.bmpBytes)}, kLargestSide) && bmp.bitsPerPixel() == 24 &&
                bmp.height() > 1) {
                // Top row first whichever order the rows are stored in (a negative stride
                // walks a bottom-up bitmap).
                pages::GreyDownscale::run(bmp.row(0), bmp.width(), bmp.height(), bmp.row(1) - bmp.row(0), 3, small);
                const auto now = std::chrono::steady_clock::now();
                // The grab gives the newest frame again until the next one comes; a repeat is
                // no new sight of the page, or a slow frame in the middle of a turn would pass
                // for stillness. A picture without noise that stays the same counts once a
                // second.
                const bool repeat = small.width == last.width && small.pixels == last.pixels;
                if (!repeat || now - lastFed >= std::chrono::seconds(1)) {
                    lastFed = now;
                    std::swap(small, last);
                    if (detector.feed(last, std::chrono::duration_cast<std::chrono::milliseconds>(now - start))) {
                        ++pages_;
                        page_();
                    }
                }
            }
        }
        lock.lock();
        wake_.wait_for(lock, kPollPeriod, [&] { return quit_; });
    }
}

}  // namespace zel::desk
