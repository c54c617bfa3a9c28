#pragma once
// Writes frames into an AVI file through FFmpeg (see platform/video/AviWriter.h for the
// layouts and codes). Built into the recording library, which alone links FFmpeg and needs
// nothing else of the platform: the caller hands it the file to write (a temporary that
// it puts in place once finished).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/AviEncoder.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace zel::video {

class FfmpegAviEncoder final : public AviEncoder {
public:
    // Writes to the file at hostPath. Null, with the reason in *error, when the file or the
    // encoder cannot be set up.
    static std::unique_ptr<FfmpegAviEncoder> create(const std::string &hostPath, int width, int height,
                                                    uint32_t microsecondsPerFrame, uint32_t fourcc, std::string *error,
                                                    FrameLayout layout);
    ~FfmpegAviEncoder() override;
    FfmpegAviEncoder(const FfmpegAviEncoder &) = delete;
    FfmpegAviEncoder &operator=(const FfmpegAviEncoder &) = delete;

    bool write(const uint8_t *frame, int64_t index) override;
    int64_t framesWritten() const override { return written_; }
    bool finish() override;

private:
    FfmpegAviEncoder() = default;
    bool encode(AVFrame *frame);
    void fillFromYuy2(const uint8_t *yuy2);
    void fillFromBitmap(const uint8_t *bitmap);

    AVFormatContext *format_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    AVStream *stream_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    FrameLayout layout_ = FrameLayout::Yuy2;
    bool headerWritten_ = false;
    bool finished_ = false;
    bool failed_ = false;
    int64_t written_ = 0;
};

}  // namespace zel::video
