#pragma once
// Writes YUY2 frames into an AVI file through FFmpeg. Codes: MJPG (Motion-JPEG, full-range
// 4:2:2) and 0 or "DIB " (the frames stored as they are, YUY2). Other codes are refused.
#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace zel::video {

class AviWriter {
public:
    // Null, with the reason in *error, when the file or the encoder cannot be set up.
    static std::unique_ptr<AviWriter> create(const std::string &hostPath, int width, int height,
                                             uint32_t microsecondsPerFrame, uint32_t fourcc, std::string *error);
    ~AviWriter();  // finishes the file
    AviWriter(const AviWriter &) = delete;
    AviWriter &operator=(const AviWriter &) = delete;

    // Writes a frame as frame number `index` (frames in between repeat nothing: the file
    // plays the previous one longer). Indices must grow.
    bool write(const uint8_t *yuy2, int64_t index);
    int64_t framesWritten() const { return written_; }

private:
    AviWriter() = default;
    bool encode(AVFrame *frame);

    AVFormatContext *format_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    AVStream *stream_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    bool headerWritten_ = false;
    int64_t written_ = 0;
};

}  // namespace zel::video
