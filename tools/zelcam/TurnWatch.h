#pragma once
// Capture on page turn for zelcam: live frames in (from any thread), "capture now" out,
// once per new page (pages/TurnDetector.h on a small grey copy of each frame).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <mutex>

#include "pages/GreyDownscale.h"
#include "pages/TurnDetector.h"

namespace zel::tools {

class TurnWatch {
public:
    explicit TurnWatch(pages::TurnSettings settings) : detector_(settings) {}

    // Looks at one live frame (rows of stride bytes, channels bytes a pixel); true when the
    // page it shows is to be captured now.
    bool frame(const uint8_t *picture, int width, int height, ptrdiff_t stride, int channels);
    // Waits until a frame has asked for a capture (true) or Ctrl-C (false).
    bool waitForPage();

    // The line that tells the operator what to do, on standard error.
    static void tellStart(std::ostream &err, const pages::TurnSettings &settings, int count);

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    int pending_ = 0;
    pages::GreyImage small_;
    pages::TurnDetector detector_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace zel::tools
