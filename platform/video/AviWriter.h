#pragma once
// Writes frames into an AVI file through FFmpeg. Frames come as YUY2 (capture windows) or as
// bottom-up 24-bit blue-green-red or 8-bit grey bitmaps (the raw camera's library). Codes:
// MJPG (Motion-JPEG: full-range 4:2:2 from YUY2, 4:2:0 from bitmaps) and 0 or "DIB "
// (uncompressed: YUY2 as it is; bitmaps as 24-bit bottom-up DIB rows, grey repeated in
// the three bytes). Other codes are refused.
#include <cstdint>
#include <memory>
#include <string>

#include "zel/export.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace zel::files {
class AtomicFile;
}

namespace zel::video {

enum class FrameLayout { Yuy2, Bgr24BottomUp, Grey8BottomUp };

class ZEL_PLATFORM_API AviWriter {
public:
    // Null, with the reason in *error, when the file or the encoder cannot be set up.
    static std::unique_ptr<AviWriter> create(const std::string &hostPath, int width, int height,
                                             uint32_t microsecondsPerFrame, uint32_t fourcc, std::string *error,
                                             FrameLayout layout = FrameLayout::Yuy2);
    ~AviWriter();  // finishes the file (see finish)
    AviWriter(const AviWriter &) = delete;
    AviWriter &operator=(const AviWriter &) = delete;

    // Writes a frame as frame number `index` (frames in between repeat nothing: the file
    // plays the previous one longer). Indices must grow.
    bool write(const uint8_t *frame, int64_t index);
    int64_t framesWritten() const { return written_; }
    // Completes the file and puts it in place of the target. False, with any old file kept
    // and nothing of the recording left, when any part of it could not be written.
    bool finish();

private:
    AviWriter() = default;
    bool encode(AVFrame *frame);
    void fillFromYuy2(const uint8_t *yuy2);
    void fillFromBitmap(const uint8_t *bitmap);

    AVFormatContext *format_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    AVStream *stream_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    FrameLayout layout_ = FrameLayout::Yuy2;
    std::unique_ptr<files::AtomicFile> file_;
    bool headerWritten_ = false;
    bool failed_ = false;
    int64_t written_ = 0;
};

}  // namespace zel::video
