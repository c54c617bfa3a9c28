#pragma once
// Capture on page turn: fed a small grey copy of each live frame (GreyDownscale) with its
// time, it tells when a new page lies still under the camera and is to be captured.
//
// A turn is a large change of the picture followed by stillness for a settable time
// (default 600 ms). Stillness is measured against the first frame of the still spell, so
// a slow drift that never changes much from one frame to the next still ends it, and a
// hand moving over the page keeps the picture from being still. When the picture has been
// still long enough after a large change, it is captured once, unless it shows the page
// captured last (the same page put back, or a hand that came and went without turning).
// The first page is captured without a turn before it.
#include <chrono>
#include <cstdint>

#include "pages/GreyDownscale.h"

namespace zel::pages {

struct TurnSettings {
    std::chrono::milliseconds stillTime{600};
    // A small-copy pixel has changed when it differs by more than this many grey levels:
    // far above sensor noise (averaged over 64 sites) and small changes of exposure.
    int pixelLevel = 20;
    // Fractions of the small copy's pixels that have changed:
    double stillFraction = 0.002;   // at most this many: still (a hand never holds this still)
    double turnFraction = 0.05;     // at least this many against the still picture: a turn
    double newPageFraction = 0.02;  // at least this many against the last captured page: a new page
};

class TurnDetector {
public:
    explicit TurnDetector(TurnSettings settings = {}) : settings_(settings) {}

    // True when the frame is to be captured now (once per new page).
    bool feed(const GreyImage &frame, std::chrono::milliseconds time);
    // Pages captured so far.
    int captured() const { return captured_; }
    const TurnSettings &settings() const { return settings_; }

    // Fraction of the pixels that differ by more than level (1 when the sizes differ).
    static double changedFraction(const GreyImage &a, const GreyImage &b, int level);

private:
    TurnSettings settings_;
    GreyImage anchor_;  // the first frame of the current still spell
    std::chrono::milliseconds stillSince_{0};
    GreyImage lastPage_;  // the last captured page
    bool armed_ = true;   // a large change since the last capture (or nothing captured yet)
    int captured_ = 0;
};

}  // namespace zel::pages
