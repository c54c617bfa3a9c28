/*
 * Encodes frames into an AVI file through FFmpeg. create checks the codec and size, then builds
 * the muxer, encoder, stream, reusable frame and packet, opens the file and writes the header; any
 * failure returns null with a reason. write converts one caller frame into the encoder's pixel
 * format, encodes it with its index as the timestamp and hands the packets to the muxer. finish
 * drains the encoder, writes the trailer and closes the file once; the destructor calls it before
 * freeing the FFmpeg objects.
 */
#include "platform/recording/FfmpegAviEncoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

namespace zel::video {

namespace {

// Packs the first character into the lowest byte, so the bytes of the value read in memory as the
// code on a little-endian machine.
constexpr uint32_t fourcc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

std::string ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg prints informational lines (such as the frame-rate reduction of the MJPEG encoder)
// on standard error by default; a recording shows only its errors. A process that chose
// another level before the first recording keeps it.
void quietFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_ERROR);
    });
}

}  // namespace

std::unique_ptr<FfmpegAviEncoder> FfmpegAviEncoder::create(const std::string &hostPath, int width, int height,
                                                           uint32_t microsecondsPerFrame, uint32_t code,
                                                           std::string *error, FrameLayout layout) {
    // On failure the partly built encoder is destroyed through its unique_ptr; its destructor's
    // finish writes no trailer, because the header flag is still false.
    auto fail = [&](const std::string &why) -> std::unique_ptr<FfmpegAviEncoder> {
        if (error) *error = why;
        return nullptr;
    };
    quietFfmpegLog();
    const bool mjpeg = code == fourcc('M', 'J', 'P', 'G');
    // A code of 0 and 'DIB ' both select uncompressed video.
    if (!mjpeg && code != 0 && code != fourcc('D', 'I', 'B', ' ')) return fail("unsupported codec");
    if (width < 2 || height < 1 || microsecondsPerFrame == 0) return fail("bad frame size or rate");

    std::unique_ptr<FfmpegAviEncoder> w(new FfmpegAviEncoder);
    w->layout_ = layout;
    const bool bitmap = layout != FrameLayout::Yuy2;
    int r = avformat_alloc_output_context2(&w->format_, nullptr, "avi", hostPath.c_str());
    if (r < 0 || !w->format_) return fail("no AVI muxer: " + ffmpegError(r));
    const AVCodec *encoder = avcodec_find_encoder(mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_RAWVIDEO);
    if (!encoder) return fail("no encoder");
    w->codec_ = avcodec_alloc_context3(encoder);
    w->codec_->width = width;
    w->codec_->height = height;
    // One time-base tick is one frame: at 33333 µs per frame the time base is 33333/1000000 and
    // the frame rate about 30, so a frame index serves directly as its pts.
    w->codec_->time_base = AVRational{int(microsecondsPerFrame), 1000000};
    w->codec_->framerate = AVRational{1000000, int(microsecondsPerFrame)};
    // The four combinations: bitmap with MJPEG gives full-range 4:2:0, raw bitmap gives BGR24,
    // YUY2 with MJPEG gives full-range 4:2:2, and raw YUY2 stays YUYV422.
    if (bitmap) w->codec_->pix_fmt = mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_BGR24;
    else w->codec_->pix_fmt = mjpeg ? AV_PIX_FMT_YUVJ422P : AV_PIX_FMT_YUYV422;
    if (mjpeg) {
        w->codec_->flags |= AV_CODEC_FLAG_QSCALE;
        // A fixed quantizer of 3 sets the quality, not a bitrate.
        w->codec_->global_quality = FF_QP2LAMBDA * 3;
    }
    // This must be set before avcodec_open2, which reads the flags when it opens the encoder.
    if (w->format_->oformat->flags & AVFMT_GLOBALHEADER) w->codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = avcodec_open2(w->codec_, encoder, nullptr)) < 0) return fail("encoder refused: " + ffmpegError(r));
    w->stream_ = avformat_new_stream(w->format_, nullptr);
    avcodec_parameters_from_context(w->stream_->codecpar, w->codec_);
    w->stream_->time_base = w->codec_->time_base;
    if (!mjpeg && !bitmap) w->stream_->codecpar->codec_tag = fourcc('Y', 'U', 'Y', '2');
    if (!mjpeg && bitmap) {
        // Uncompressed DIB rows stay bottom-up with a positive height, as the muxer keeps
        // them when the stream says so.
        static const char kBottomUp[9] = "BottomUp";
        // FFmpeg expects extradata to be followed by zeroed padding, so the buffer is allocated
        // larger than the text and zero-filled.
        w->stream_->codecpar->extradata =
            static_cast<uint8_t *>(av_mallocz(sizeof kBottomUp + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!w->stream_->codecpar->extradata) return fail("no memory");
        std::memcpy(w->stream_->codecpar->extradata, kBottomUp, sizeof kBottomUp);
        w->stream_->codecpar->extradata_size = sizeof kBottomUp;
    }
    if ((r = avio_open(&w->format_->pb, hostPath.c_str(), AVIO_FLAG_WRITE)) < 0)
        return fail("cannot create the file: " + ffmpegError(r));
    if ((r = avformat_write_header(w->format_, nullptr)) < 0) return fail("cannot write the header: " + ffmpegError(r));
    // Set only after the header succeeds, so finish writes a trailer only into a file that has a
    // header.
    w->headerWritten_ = true;
    w->frame_ = av_frame_alloc();
    w->frame_->format = w->codec_->pix_fmt;
    w->frame_->width = width;
    w->frame_->height = height;
    // The frame's rows may be padded for alignment, so the fill functions step by linesize, not by
    // width.
    if (av_frame_get_buffer(w->frame_, 0) < 0) return fail("no memory");
    w->packet_ = av_packet_alloc();
    return w;
}

bool FfmpegAviEncoder::finish() {
    // A second call does nothing and returns false.
    if (finished_) return false;
    finished_ = true;
    bool ok = headerWritten_ && !failed_;
    if (headerWritten_) {
        // A null frame flushes the packets the encoder still holds; each result is ANDed in, so an
        // earlier write failure still makes finish report false.
        ok = encode(nullptr) && ok;
        ok = av_write_trailer(format_) >= 0 && ok;
    }
    if (format_ && format_->pb) {
        // Write errors of the I/O layer collect in pb->error even when each call before seemed to
        // succeed.
        ok = format_->pb->error >= 0 && ok;
        ok = avio_closep(&format_->pb) >= 0 && ok;
    }
    headerWritten_ = false;
    return ok;
}

// finish must run first, because it still uses the codec, stream and format contexts freed below.
FfmpegAviEncoder::~FfmpegAviEncoder() {
    finish();
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    avformat_free_context(format_);
}

// Sends one frame (null to flush), then drains every packet ready; EAGAIN means more input is
// needed and EOF means the flush is complete, both success.
bool FfmpegAviEncoder::encode(AVFrame *frame) {
    if (avcodec_send_frame(codec_, frame) < 0) return false;
    for (;;) {
        const int r = avcodec_receive_packet(codec_, packet_);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // Timestamps are converted from the codec's time base to the stream's before muxing.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        if (av_interleaved_write_frame(format_, packet_) < 0) return false;
    }
}

// Each YUY2 row holds width*2 bytes as Y0 U Y1 V per pixel pair; raw output copies rows, while
// MJPEG 4:2:2 splits them into planes with full-height, half-width chroma.
void FfmpegAviEncoder::fillFromYuy2(const uint8_t *yuy2) {
    const int width = codec_->width, height = codec_->height;
    for (int y = 0; y < height; ++y) {
        const uint8_t *from = yuy2 + size_t(y) * size_t(width) * 2;
        if (codec_->pix_fmt == AV_PIX_FMT_YUYV422) {
            std::memcpy(frame_->data[0] + size_t(y) * size_t(frame_->linesize[0]), from, size_t(width) * 2);
            continue;
        }
        uint8_t *py = frame_->data[0] + size_t(y) * size_t(frame_->linesize[0]);
        uint8_t *pu = frame_->data[1] + size_t(y) * size_t(frame_->linesize[1]);
        uint8_t *pv = frame_->data[2] + size_t(y) * size_t(frame_->linesize[2]);
        for (int x = 0; x + 1 < width; x += 2) {
            py[x] = from[2 * x];
            pu[x / 2] = from[2 * x + 1];
            py[x + 1] = from[2 * x + 2];
            pv[x / 2] = from[2 * x + 3];
        }
    }
}

namespace {
// Full-range (JPEG) luma and chroma of a blue-green-red pixel, 16-bit fixed point.
inline uint8_t lumaOf(int b, int g, int r) { return uint8_t((19595 * r + 38470 * g + 7471 * b + 32768) >> 16); }
inline uint8_t chromaBlue(int b, int g, int r) {
    return uint8_t(std::clamp((-11059 * r - 21709 * g + 32768 * b + (128 << 16) + 32768) >> 16, 0, 255));
}
inline uint8_t chromaRed(int b, int g, int r) {
    return uint8_t(std::clamp((32768 * r - 27439 * g - 5329 * b + (128 << 16) + 32768) >> 16, 0, 255));
}
}  // namespace

void FfmpegAviEncoder::fillFromBitmap(const uint8_t *bitmap) {
    const int width = codec_->width, height = codec_->height;
    // Grey8BottomUp has one byte per pixel; every other bitmap layout has three, in blue-green-red
    // order.
    const int bpp = layout_ == FrameLayout::Grey8BottomUp ? 1 : 3;
    const size_t srcRow = size_t(width) * size_t(bpp);
    if (codec_->pix_fmt == AV_PIX_FMT_BGR24) {
        // Stored rows stay in the bitmap's bottom-up order.
        for (int y = 0; y < height; ++y) {
            const uint8_t *from = bitmap + size_t(y) * srcRow;
            uint8_t *to = frame_->data[0] + size_t(y) * size_t(frame_->linesize[0]);
            if (bpp == 3) {
                std::memcpy(to, from, srcRow);
            } else {
                // A grey byte is repeated into blue, green and red.
                for (int x = 0; x < width; ++x) to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = from[x];
            }
        }
        return;
    }
    // Motion-JPEG frames are top-down: display row y is bitmap row height-1-y.
    for (int y = 0; y < height; ++y) {
        // For example, at height 4, output row 0 reads bitmap row 3 and output row 3 reads bitmap
        // row 0.
        const uint8_t *from = bitmap + size_t(height - 1 - y) * srcRow;
        uint8_t *py = frame_->data[0] + size_t(y) * size_t(frame_->linesize[0]);
        if (bpp == 1) {
            std::memcpy(py, from, size_t(width));
        } else {
            // White (255, 255, 255) gives (65536*255 + 32768) >> 16 = 255, because the three
            // weights add up to 65536.
            for (int x = 0; x < width; ++x) py[x] = lumaOf(from[3 * x], from[3 * x + 1], from[3 * x + 2]);
        }
        // 4:2:0 chroma planes have half the rows, so only even rows write chroma, to plane row
        // y/2.
        if (y & 1) continue;
        uint8_t *pu = frame_->data[1] + size_t(y / 2) * size_t(frame_->linesize[1]);
        uint8_t *pv = frame_->data[2] + size_t(y / 2) * size_t(frame_->linesize[2]);
        if (bpp == 1) {
            // Grey frames have neutral chroma 128; (width+1)/2 also covers the last column of an
            // odd width.
            std::memset(pu, 128, size_t((width + 1) / 2));
            std::memset(pv, 128, size_t((width + 1) / 2));
            continue;
        }
        // Chroma of the top-left pixel of each 2x2 block: cheap, and sharp enough for a preview recording.
        for (int x = 0; x < width; x += 2) {
            const uint8_t *p = from + 3 * x;
            pu[x / 2] = chromaBlue(p[0], p[1], p[2]);
            pv[x / 2] = chromaRed(p[0], p[1], p[2]);
        }
    }
}

bool FfmpegAviEncoder::write(const uint8_t *pixels, int64_t index) {
    // The encoder may still hold a reference to the previous frame's buffer, so the frame is made
    // writable before it is refilled.
    if (av_frame_make_writable(frame_) < 0) return false;
    if (layout_ == FrameLayout::Yuy2) fillFromYuy2(pixels);
    else fillFromBitmap(pixels);
    // With one tick per frame, index n plays at n times the frame interval; skipped indices leave
    // gaps in the timeline.
    frame_->pts = index;
    // A failed write marks the encoder, so finish later reports failure even if the flush
    // succeeds.
    if (!encode(frame_) || format_->pb->error < 0) {
        failed_ = true;
        return false;
    }
    ++written_;
    return true;
}

}  // namespace zel::video

// The one entry point the platform library looks up when the first recording starts.
extern "C" __attribute__((visibility("default"))) zel::video::AviEncoder *zel_create_avi_encoder(
    const std::string &hostPath, int width, int height, uint32_t microsecondsPerFrame, uint32_t fourcc,
    zel::video::FrameLayout layout, std::string *error) {
    // Ownership passes to the caller as a raw pointer; on failure this is null with the reason in
    // *error.
    return zel::video::FfmpegAviEncoder::create(hostPath, width, height, microsecondsPerFrame, fourcc, error, layout)
        .release();
}
