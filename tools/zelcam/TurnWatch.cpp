/*
 * Turns live frames into capture requests: frame shrinks each picture into a small grey copy and
 * feeds it to the turn detector, stamped with the time since construction. Each frame the detector
 * accepts raises a pending count under the mutex and wakes waitForPage, which takes one count per
 * return. Accepted frames that arrive while nobody waits queue up as counts.
 */
#include "tools/zelcam/TurnWatch.h"

#include <ostream>

#include "tools/zelcam/Interrupt.h"

namespace zel::tools {

bool TurnWatch::frame(const uint8_t *picture, int width, int height, ptrdiff_t stride, int channels) {
    // The time is read before taking the lock, so waiting on the lock does not delay the frame's
    // timestamp.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    std::lock_guard lock(mutex_);
    pages::GreyDownscale::run(picture, width, height, stride, channels, small_);
    if (!detector_.feed(small_, now)) return false;
    ++pending_;
    wake_.notify_all();
    return true;
}

bool TurnWatch::waitForPage() {
    std::unique_lock lock(mutex_);
    while (pending_ == 0) {
        if (interrupted()) return false;
        // The 50 ms timeout lets a Ctrl-C be noticed even when no frame ever notifies.
        wake_.wait_for(lock, std::chrono::milliseconds(50));
    }
    --pending_;
    return true;
}

void TurnWatch::tellStart(std::ostream &err, const pages::TurnSettings &settings, int count) {
    err << "watching for page turns: each new page is captured once it has lain still for "
        << settings.stillTime.count() << " ms";
    if (count > 0) err << "; " << count << (count == 1 ? " page" : " pages");
    err << " (Ctrl-C ends)\n" << std::flush;
}

}  // namespace zel::tools
