#pragma once
// What writes an AVI recording: implemented by the recording library (libzelrecording.so,
// FFmpeg), which the platform library loads only when a recording starts, so that programs
// that never record do not load FFmpeg. See AviWriter for the frame layouts and codes.
#include <cstdint>
#include <string>

namespace zel::video {

enum class FrameLayout { Yuy2, Bgr24BottomUp, Grey8BottomUp };

class AviEncoder {
public:
    virtual ~AviEncoder() = default;  // finishes the file
    virtual bool write(const uint8_t *frame, int64_t index) = 0;
    virtual int64_t framesWritten() const = 0;
    // Completes the file; false when any part of it could not be written, or when it was
    // finished before.
    virtual bool finish() = 0;
};

// The recording library's export "zel_create_avi_encoder", writing to the file at
// hostPath: null, with the reason in *error, when the file or the encoder cannot be set up.
using CreateAviEncoder = AviEncoder *(*)(const std::string &hostPath, int width, int height,
                                         uint32_t microsecondsPerFrame, uint32_t fourcc, FrameLayout layout,
                                         std::string *error);

}  // namespace zel::video
