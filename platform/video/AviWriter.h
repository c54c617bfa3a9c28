#pragma once
// Writes frames into an AVI file through FFmpeg, in the recording library loaded with the
// first recording. Frames come as YUY2 (capture windows) or as
// bottom-up 24-bit blue-green-red or 8-bit grey bitmaps (the raw camera's library). Codes:
// MJPG (Motion-JPEG: full-range 4:2:2 from YUY2, 4:2:0 from bitmaps) and 0 or "DIB "
// (uncompressed: YUY2 as it is; bitmaps as 24-bit bottom-up DIB rows, grey repeated in
// the three bytes). Other codes are refused.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/AviEncoder.h"
#include "zel/export.h"

namespace zel::files {
class AtomicFile;
}

namespace zel::video {

class ZEL_PLATFORM_API AviWriter {
public:
    // Null, with the reason in *error, when the recording library cannot be loaded or the
    // file or the encoder cannot be set up.
    static std::unique_ptr<AviWriter> create(const std::string &hostPath, int width, int height,
                                             uint32_t microsecondsPerFrame, uint32_t fourcc, std::string *error,
                                             FrameLayout layout = FrameLayout::Yuy2);
    ~AviWriter();  // finishes the file (see finish)
    AviWriter(const AviWriter &) = delete;
    AviWriter &operator=(const AviWriter &) = delete;

    // Writes a frame as frame number `index` (frames in between repeat nothing: the file
    // plays the previous one longer). Indices must grow.
    bool write(const uint8_t *frame, int64_t index);
    int64_t framesWritten() const;
    // Completes the file and puts it in place of the target. False, with any old file kept
    // and nothing of the recording left, when any part of it could not be written.
    bool finish();

private:
    AviWriter(std::unique_ptr<files::AtomicFile> file, std::unique_ptr<AviEncoder> encoder);
    std::unique_ptr<files::AtomicFile> file_;  // the target, replaced as a whole at the end
    std::unique_ptr<AviEncoder> encoder_;
};

}  // namespace zel::video
