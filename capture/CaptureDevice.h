#pragma once
// The capture device of a connection: a hidden popup window with a capture window in it,
// connected to the first video driver that accepts, the latest raw frame, the driver's
// format and the working frame of the preview. Made and destroyed by the capture thread,
// which owns the two windows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "capture/DibImage.h"
#include "platform/sys/AutoResetEvent.h"
#include "platform/video/CaptureWindow.h"

namespace zel::capture {

class CaptureDevice {
public:
    // Probes the drivers and, when one answers and the connection state is not 1, creates
    // the popup and the capture window.
    explicit CaptureDevice(std::atomic<int> &connectionState);
    ~CaptureDevice();  // disconnects
    CaptureDevice(const CaptureDevice &) = delete;
    CaptureDevice &operator=(const CaptureDevice &) = delete;

    // Connects with the 44-byte request (requested width at 4, height at 8); on success the
    // connection state is 1.
    bool connect(const uint8_t (&request)[44]);
    // Asks for the next frame and waits up to 3000 ms for it, or until cancelled() says so.
    bool grab(const std::function<bool()> &cancelled);
    // Reads the driver's current format; true when the image size changed (the raw frame
    // buffer then has the new size).
    bool refreshFormat();

    std::shared_ptr<video::CaptureWindow> window() const { return window_; }
    // The preview rewrites the size of this format to the turned picture's.
    BitmapInfoHeader &videoFormat() { return videoFormat_; }
    // The format the driver delivers the raw frames in, as last read from it.
    const BitmapInfoHeader &deliveredFormat() const { return deliveredFormat_; }
    const std::vector<uint8_t> &rawFrameBuffer() const { return rawFrameBuffer_; }
    // Whether the raw frame buffer holds a delivered frame (not only the zeros it starts
    // with after a connection or a new size). Read under the frame lock.
    bool hasFrame() const { return hasFrame_; }
    // How many frames the camera has delivered since the connection: a stalled camera's
    // count stands still while its last frame stays in the buffer. Read under the frame lock.
    uint64_t framesDelivered() const { return framesDelivered_; }
    // Held while the frame callback copies into the raw frame buffer or the format changes,
    // and by every reader of either (the preview and the grabs), so no reader sees half a
    // frame. Never held across a driver call.
    std::mutex &frameMutex() const { return frameMutex_; }
    DibImage &workingFrame() { return workingFrame_; }
    std::vector<uint8_t> &drawBuffer() { return drawBuffer_; }  // the working frame as 24-bit rows

private:
    static LRESULT frameCallback(HWND window, VIDEOHDR *header);
    static LRESULT errorCallback(HWND window, int id, const char *text);

    std::atomic<int> &connectionState_;
    mutable std::mutex frameMutex_;
    std::vector<uint8_t> rawFrameBuffer_;
    bool hasFrame_ = false;
    uint64_t framesDelivered_ = 0;
    AutoResetEvent frameEvent_;
    BitmapInfoHeader videoFormat_{};
    BitmapInfoHeader deliveredFormat_{};
    DibImage workingFrame_;
    std::vector<uint8_t> drawBuffer_;
    HWND popup_ = nullptr;
    std::shared_ptr<video::CaptureWindow> window_;
};

}  // namespace zel::capture
