#pragma once
// The threads that keep the preview moving. The capture thread connects a capture device
// and, while the connection lasts, runs one pass about every 150 ms: the pending command
// (source dialog, recording), then one processed frame. While a command holds the capture
// thread, the backup preview thread processes the frames.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Capture.h"
#include "capture/CaptureDevice.h"

namespace zel::capture {

class FrameProcessor;

class PreviewThreads {
public:
    enum Command { None = 0, SourceDialog = 11, StopRecording = 20, StartRecording = 21 };

    // connectionState: the library's, 1 while a driver is connected.
    PreviewThreads(std::atomic<int> &connectionState, FrameProcessor &processor);
    PreviewThreads(const PreviewThreads &) = delete;
    PreviewThreads &operator=(const PreviewThreads &) = delete;

    // Starts a capture thread for the context (the previous one must have ended) and waits
    // until it has created its capture device or left the pending state.
    void start(CaptureContext *context);
    // Waits for the capture thread to end (it does within a pass once the connection state
    // is not 1; a recording is stopped).
    void join();

    int connectState() const { return connectState_; }
    CaptureContext *context() const { return context_; }
    // The capture device of the current connection, or null.
    std::shared_ptr<CaptureDevice> device() const;
    // Its capture window, or null.
    std::shared_ptr<video::CaptureWindow> captureWindow() const;

    void setPendingCommand(Command c) { pendingCommand_ = c; }
    void setRecording(const char *aviPath, bool showCompressionDialog);

private:
    void captureThread();
    void runCommand(video::CaptureWindow &window);

    std::atomic<int> &connectionState_;
    FrameProcessor &processor_;
    std::thread captureThread_;
    std::atomic<CaptureContext *> context_{nullptr};
    std::atomic<int> connectState_{-1};
    std::atomic<int> pendingCommand_{None};
    mutable std::mutex mutex_;  // captureFile_, device_
    std::string captureFile_;
    std::atomic<bool> showCompressionDialog_{false};
    std::shared_ptr<CaptureDevice> device_;
    // Tick count of the last pass; the first pass of the first connection finds it fresh.
    // Touched only by the capture thread, one at a time.
    uint32_t lastPass_;
};

}  // namespace zel::capture
