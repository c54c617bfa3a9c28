#pragma once
// The two background workers that store JPEG pictures of the selection in a folder: the
// auto-collect loop (one picture every interval) and the button-capture loop (one picture
// per snapshot-button press the frame processing flagged). Each plays the capture sound
// after a picture. The loops run on the session's worker threads and end when asked
// through their stop token or when the shared interval or run flag is cleared.
#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>

namespace zel::capture {

class VideoWindow;

namespace background {

// Shared by every thread of each kind; cleared by the stop exports.
extern std::atomic<uint32_t> interval;  // seconds; the auto-collect loop runs while above 0
extern std::atomic<bool> buttonRun;

void autoCollect(VideoWindow *window, std::string folder, std::stop_token stop);
void buttonCapture(VideoWindow *window, std::string folder, std::stop_token stop);

}  // namespace background

}  // namespace zel::capture
