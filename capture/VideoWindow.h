#pragma once
// The preview window inside the caller's window (class "MFCVideoWndCtrl"). It owns the
// window and what its parts share: the picture's zoom, scale, rotation and offset, and the
// selection box. Its window procedure (PreviewWindowProc) handles painting and the mouse;
// the preview threads (PreviewThreads) connect the camera and have the frames processed
// and drawn (FrameProcessor), one at a time.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "Capture.h"
#include "capture/CaptureDevice.h"
#include "capture/ContextFlags.h"
#include "capture/FrameProcessor.h"
#include "capture/PreviewThreads.h"
#include "capture/PreviewWindowProc.h"
#include "capture/SelectionBox.h"

namespace zel::capture {

class VideoWindow {
public:
    static constexpr const char *className = "MFCVideoWndCtrl";

    // Creates the window as a visible child of parent with an empty rectangle; the calling
    // thread owns it. connectionState: the library's, 1 while a driver is connected.
    VideoWindow(HWND parent, std::atomic<int> &connectionState);
    ~VideoWindow();  // destroys the window; the capture thread must have ended
    VideoWindow(const VideoWindow &) = delete;
    VideoWindow &operator=(const VideoWindow &) = delete;

    HWND handle() const { return handle_; }
    bool created() const { return handle_ != nullptr; }
    // The window's drawing context, taken by the first capture start.
    HDC dc() const { return dc_; }

    // Starts a capture thread for the context, after the previous one has ended, and waits
    // until it has created its capture device or left the pending state.
    void startCapture(CaptureContext *context);
    // Waits for the capture thread to end (it does within a pass once the connection state
    // is not 1; a recording is stopped).
    void joinCapture() { threads_.join(); }
    int connectState() const { return threads_.connectState(); }
    CaptureContext *context() const { return threads_.context(); }
    // The capture window of the current connection, or null.
    std::shared_ptr<video::CaptureWindow> captureWindow() const { return threads_.captureWindow(); }

    void setPendingCommand(PreviewThreads::Command c) { threads_.setPendingCommand(c); }
    void setRecording(const char *aviPath, bool showCompressionDialog) {
        threads_.setRecording(aviPath, showCompressionDialog);
    }

    // Zoom, offsets and rotation: read by the next processed frame.
    double zoom() const { return zoom_; }
    void setZoom(double z);  // the box follows
    // Turns the box with the picture by a quarter turn, forward (clockwise) or back.
    void turnBox(bool forward);
    // Window pixels per frame pixel before the zoom; 0 before the first frame.
    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s; }
    void setMoveMode(bool on) { moveMode_ = on; }
    bool moveMode() const { return moveMode_; }
    int rotationCounter() const { return rotationCounter_; }
    void setRotationCounter(int c) { rotationCounter_ = c; }
    void setOffset(int x, int y) { offsetX_ = x, offsetY_ = y; }
    void moveOffset(int dx, int dy) { offsetX_ += dx, offsetY_ += dy; }
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }
    // The size of the working frame last processed.
    void setShownSize(int width, int height) { shownWidth_ = width, shownHeight_ = height; }

    // The latest frame the capture thread fetched, as a 24-bit picture turned as the preview
    // turns it, into image (whose storage it reuses); false without a device or format.
    // Taken under the device's frame lock, so the frame callback never refills the buffer
    // during the copy. *frameNumber, when given, receives the frame's number in the count
    // of delivered frames. Grabs call it one at a time (the grab lock).
    bool grabbedFrame(DibImage &image, uint64_t *frameNumber = nullptr);
    // The picture of the grabs, kept so that each grab reuses its storage.
    DibImage &grabPicture() { return grabPicture_; }
    // The count of frames the camera has delivered (0 without a device).
    uint64_t framesDelivered();
    // Whether the current connection has a device with a video format.
    bool hasFormat() const;

    // The selection box in window client pixels; none() while none is shown.
    using Box = TrackerBox;
    Box selection() const { return selection_.box(); }
    SelectionBox &selectionBox() { return selection_; }
    // Places the box for an area in frame pixels (clamped as stored in the requested area);
    // waits up to 5 s for a drawn frame. False when none came.
    bool applyArea(int x, int y, int width, int height, const std::function<bool()> &cancelled);
    // The box for an area in frame pixels (already clamped) at the given scale.
    void placeArea(const SelectionBox::Area &area, double scale);
    // No box and no lock.
    void cancelSelection();
    void setLocked(bool on) { selection_.setLocked(on); }

    // Invalidates the whole window, asking for erasure (the picture stays; the selection
    // box is painted over it).
    void invalidate();

private:
    // Waits for a processed frame: 50 tries, 100 ms apart.
    static constexpr int areaAttempts = 50;

    HWND handle_ = nullptr;
    HDC dc_ = nullptr;
    std::atomic<bool> moveMode_{false};
    std::atomic<double> zoom_{1.0};
    std::atomic<double> scale_{0.0};  // no frame shown yet
    std::atomic<int> rotationCounter_{1};
    std::atomic<int> offsetX_{0}, offsetY_{0};
    std::atomic<int> shownWidth_{0}, shownHeight_{0};
    SelectionBox selection_;
    DibImage grabPicture_;
    std::vector<uint8_t> grabStrip_;  // rows converted before they are turned into a grab's picture
    FrameProcessor processor_{*this};
    PreviewThreads threads_;
    PreviewWindowProc procedure_{*this};
};

}  // namespace zel::capture
