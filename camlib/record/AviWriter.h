#pragma once
// The recording object of one camera: creates the AVI file on the first frame and appends
// each later frame at the sample number given by the time since that first frame on the
// library's clock. Stages: 0 closed (frames are refused), 1 waiting for the first frame,
// 2 writing. The file itself is written by platform/video/AviWriter (FFmpeg).
#include <cstdint>
#include <memory>
#include <string>

namespace zel::video {
class AviWriter;
}

namespace zel::camlib {

class AviWriter {
public:
    static constexpr int32_t kFailed = int32_t(0x80004005);  // E_FAIL

    // path in the Windows form of the library's interface; codec a four-character code
    // (0 or "DIB " uncompressed); rate in frames per second.
    AviWriter(const char *path, uint32_t codec, uint32_t rate);
    ~AviWriter();
    AviWriter(const AviWriter &) = delete;
    AviWriter &operator=(const AviWriter &) = delete;

    // 0, or kFailed with the reason in lastError(). bitsPerPixel 24 or 8; rows bottom-up.
    int32_t appendFrame(int width, int height, const uint8_t *pixels, int bitsPerPixel);

    int stage() const { return stage_; }
    const char *lastError() const { return lastError_; }
    uint32_t lastSample() const { return lastSample_; }

private:
    int32_t initialise(int width, int height, int bitsPerPixel);
    int32_t writeFrame(const uint8_t *pixels);
    int32_t fail(const char *text);
    void release();

    std::unique_ptr<video::AviWriter> file_;
    uint32_t lastSample_ = 0;
    bool anyWritten_ = false;
    uint32_t rate_;
    uint32_t codec_;
    char fileName_[260] = {};
    char lastError_[260] = {};
    int32_t stage_ = 1;
    uint32_t startTick_ = 0;
};

}  // namespace zel::camlib
