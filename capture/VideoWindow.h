#pragma once
// The preview window inside the caller's window (class "MFCVideoWndCtrl") and the threads
// that fill it: the capture thread connects a capture device and processes one frame per
// pass (grab, turn, fit, zoom, place, draw); while a command (source dialog, recording)
// holds the capture thread, the backup preview thread processes the frames. Processing
// runs on one thread at a time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Capture.h"
#include "capture/CaptureDevice.h"
#include "capture/SelectionTracker.h"

namespace zel::capture {

class VideoWindow {
public:
    static constexpr const char *className = "MFCVideoWndCtrl";
    enum Command { None = 0, SourceDialog = 11, StopRecording = 20, StartRecording = 21 };

    // Creates the window as a visible child of parent with an empty rectangle; the calling
    // thread owns it. connectionState: the library's, 1 while a driver is connected.
    VideoWindow(HWND parent, std::atomic<int> &connectionState);
    ~VideoWindow();  // destroys the window; the capture thread must have ended
    VideoWindow(const VideoWindow &) = delete;
    VideoWindow &operator=(const VideoWindow &) = delete;

    HWND handle() const { return handle_; }
    bool created() const { return handle_ != nullptr; }

    // Starts a capture thread for the context (the previous one must have ended) and waits
    // until it has created its capture device or left the pending state.
    void startCapture(CaptureContext *context);
    // Waits for the capture thread to end (it does within a pass once the connection state
    // is not 1; a recording is stopped).
    void joinCapture();
    int connectState() const { return connectState_; }
    CaptureContext *context() const { return context_; }
    // The capture window of the current connection, or null.
    std::shared_ptr<video::CaptureWindow> captureWindow() const;

    void setPendingCommand(Command c) { pendingCommand_ = c; }
    void setRecording(const char *aviPath, bool showCompressionDialog);

    // Zoom, offsets and rotation: read by the next processed frame.
    double zoom() const { return zoom_; }
    void setZoom(double z);  // the box follows
    // Turns the box with the picture by a quarter turn, forward (clockwise) or back.
    void turnBox(bool forward);
    double scale() const { return scale_; }
    void setMoveMode(bool on) { moveMode_ = on; }
    bool moveMode() const { return moveMode_; }
    static constexpr int moveModeCommand = 32773;
    static constexpr int defaultCursor = 2000, moveCursor = 2003;
    int rotationCounter() const { return rotationCounter_; }
    void setRotationCounter(int c) { rotationCounter_ = c; }
    void setOffset(int x, int y) { offsetX_ = x, offsetY_ = y; }
    void moveOffset(int dx, int dy) { offsetX_ += dx, offsetY_ += dy; }

    // The latest frame the capture thread fetched, as a 24-bit picture turned as the preview
    // turns it; empty without a device or format. Taken under the device's frame lock, so
    // the frame callback never refills the buffer during the copy.
    DibImage grabbedFrame();
    // Whether the current connection has a device with a video format.
    bool hasFormat() const;

    // The selection box in window client pixels; (-1, -1, -1, -1) while none is shown.
    using Box = TrackerBox;
    Box selection() const;
    // Places the box for an area in frame pixels (clamped as stored in requestedArea);
    // waits up to 5 s for a drawn frame. False when none came.
    bool applyArea(int x, int y, int width, int height, const std::function<bool()> &cancelled);
    void cancelSelection();
    void setLocked(bool on) { locked_ = on; }
    bool locked() const { return locked_; }

    // Processes one frame of the device (see the class comment).
    void processFrame(CaptureDevice &device, const std::function<bool()> &cancelled);
    // Invalidates the whole window, asking for erasure (the picture stays; the selection
    // box is painted over it).
    void invalidate();

private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The mouse, cursor and command messages of the selection box and the move mode, on
    // the window's thread; true when handled.
    bool mouseMessage(UINT message, WPARAM wParam, int x, int y);
    void paintBox(HDC dc);
    void setBox(const Box &box);  // and the base it is rebuilt from after a zoom
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The box for an area in frame pixels (already clamped) at the given scale.
    void placeArea(const Area &area, double scale);
    void captureThread();
    void runCommand(video::CaptureWindow &window);
    void drawFrame(CaptureDevice &device, const struct Placement &placement);

    HWND handle_ = nullptr;
    HDC dc_ = nullptr;
    std::atomic<int> &connectionState_;
    std::thread captureThread_;
    std::atomic<CaptureContext *> context_{nullptr};
    std::atomic<int> connectState_{-1};
    std::atomic<int> pendingCommand_{None};
    mutable std::mutex mutex_;  // captureFile_, device_
    std::string captureFile_;
    std::atomic<bool> showCompressionDialog_{false};
    std::atomic<bool> moveMode_{false};
    std::atomic<double> zoom_{1.0};
    std::atomic<double> scale_{0.0};  // no frame shown yet
    std::atomic<int> rotationCounter_{1};
    std::atomic<int> offsetX_{0}, offsetY_{0};
    std::atomic<int> shownWidth_{0}, shownHeight_{0};  // the working frame last processed
    std::shared_ptr<CaptureDevice> device_;
    std::mutex processing_;  // one frame at a time
    mutable std::mutex selectionMutex_;  // box_, selectionBase_, requestedArea_
    Box box_;
    Box selectionBase_;
    // Until the caller sets one, the first frame places the clamped default of an empty
    // area: 480 x 640 frame pixels at the top-left corner.
    Area requestedArea_{0, 0, 480, 640};
    std::atomic<bool> locked_{false};
    // Mouse state, touched only on the window's thread.
    SelectionTracker tracker_;
    bool rubberBand_ = false;
    int anchorX_ = 0, anchorY_ = 0, lastX_ = 0, lastY_ = 0;
};

// Byte flags of the caller's context, shared with the caller's threads.
inline uint8_t loadFlag(uint8_t &flag) { return std::atomic_ref<uint8_t>(flag).load(); }
inline void storeFlag(uint8_t &flag, uint8_t value) { std::atomic_ref<uint8_t>(flag).store(value); }

}  // namespace zel::capture
