/*
 * TurnDetector compares each frame with anchor_, the start of the current still spell, to tell
 * motion from stillness. Once a spell has lasted stillTime after a large change, feed compares the
 * frame with lastPage_ to reject the page captured last. armed_ makes each turn yield at most one
 * capture.
 */
#include "pages/TurnDetector.h"

#include <cstdlib>

namespace zel::pages {

double TurnDetector::changedFraction(const GreyImage &a, const GreyImage &b, int level) {
    // Frames of different sizes count as fully changed. The first frame, against an empty anchor_,
    // therefore starts a spell.
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) changed += std::abs(int(a.pixels[i]) - int(b.pixels[i])) > level;
    return double(changed) / double(a.pixels.size());
}

bool TurnDetector::feed(const GreyImage &frame, std::chrono::milliseconds time) {
    const double moved = changedFraction(frame, anchor_, settings_.pixelLevel);
    if (moved > settings_.stillFraction) {
        // Motion: a new still spell may start here.
        if (moved >= settings_.turnFraction) armed_ = true;
        anchor_.width = frame.width;
        anchor_.height = frame.height;
        anchor_.pixels.assign(frame.pixels.begin(), frame.pixels.end());
        stillSince_ = time;
        return false;
    }
    if (!armed_ || time - stillSince_ < settings_.stillTime) return false;
    armed_ = false;
    // With nothing captured yet, the empty lastPage_ is not compared, so the first page is always
    // taken.
    if (captured_ > 0 && changedFraction(frame, lastPage_, settings_.pixelLevel) < settings_.newPageFraction)
        return false;  // the page captured last
    lastPage_.width = frame.width;
    lastPage_.height = frame.height;
    lastPage_.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    ++captured_;
    return true;
}

}  // namespace zel::pages
