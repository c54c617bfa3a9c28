#pragma once
// Grabs of the latest frame as 24-bit BMP file images: into the context's bmpBuffer, and
// optionally a BMP file or, through the converter library "jpgdll.dll", a JPEG file.
// Grabs of every kind run one at a time (a process-wide lock held for the whole grab): a
// caller's grab during an automatic one waits for it, so the two never share a context's
// bmpBuffer halfway. A JPEG grab converts through a temporary BMP file of its own.
#include <cstdint>

#include "Capture.h"

namespace zel::capture {

class VideoWindow;

namespace grab {

// window: the session's preview window, null when not initialised.
bool wholeFrame(VideoWindow *window, CaptureContext *context, const char *bmpPath);
bool selection(VideoWindow *window, CaptureContext *context, const char *bmpPath);
// newerThan, when given: only a frame delivered after frame number *newerThan is stored
// (false otherwise), and *newerThan becomes the stored frame's number.
bool selectionToJpeg(VideoWindow *window, CaptureContext *context, const char *jpgPath, uint64_t *newerThan = nullptr);

}  // namespace grab

}  // namespace zel::capture
