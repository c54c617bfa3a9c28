/*
 * Runs the capture connection on its own thread and keeps frames drawing while a command blocks
 * it. captureThread publishes its CaptureDevice under mutex_, which lets device() and
 * captureWindow() hand it to other threads. It then connects and loops: pace, run the pending
 * command, restart the backup thread, process a frame. The backup jthread processes a frame every
 * 100 ms only while a command is pending, so a dialog or recording running on the capture thread
 * does not freeze the preview. Both loops end when the shared connection state leaves 1.
 */
#include "capture/PreviewThreads.h"

#include <chrono>
#include <cstring>

#include "capture/FrameProcessor.h"
#include "capture/ContextFlags.h"
#include "platform/sys/Clock.h"

namespace zel::capture {

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

PreviewThreads::PreviewThreads(std::atomic<int> &connectionState, FrameProcessor &processor)
    : connectionState_(connectionState), processor_(processor), lastPass_(tickCount()) {}

std::shared_ptr<CaptureDevice> PreviewThreads::device() const {
    std::lock_guard lock(mutex_);
    return device_;
}

std::shared_ptr<video::CaptureWindow> PreviewThreads::captureWindow() const {
    std::lock_guard lock(mutex_);
    return device_ ? device_->window() : nullptr;
}

void PreviewThreads::setRecording(const char *aviPath, bool showCompressionDialog) {
    {
        std::lock_guard lock(mutex_);
        // A null path stores an empty name, and at most 259 characters are kept.
        captureFile_.assign(aviPath ? aviPath : "", aviPath ? strnlen(aviPath, 259) : 0);
    }
    showCompressionDialog_ = showCompressionDialog;
    // The path is stored before the command, so a capture thread that sees StartRecording reads
    // this path.
    pendingCommand_ = StartRecording;
}

void PreviewThreads::start(CaptureContext *context) {
    // Assigning a new thread to a joinable std::thread would terminate the process, so the
    // previous thread is joined first.
    join();
    connectState_ = -1;
    context_ = context;
    captureThread_ = std::thread([this] { captureThread(); });
    // The wait is at most 1000 × 10 ms. It ends early once the device is published or
    // connectState_ leaves -1 (0 on a failed connect).
    for (int i = 0; i < 1000 && connectState_ == -1; ++i) {
        if (device()) break;
        sleepMs(10);
    }
}

void PreviewThreads::join() {
    if (!captureThread_.joinable()) return;
    if (auto window = captureWindow()) window->abort();  // a recording ends at once
    captureThread_.join();
}

void PreviewThreads::captureThread() {
    CaptureContext *context = context_;
    auto device = std::make_shared<CaptureDevice>(connectionState_);
    {
        std::lock_guard lock(mutex_);
        device_ = device;
    }
    uint8_t request[44];
    // The connection request is the context's first 44 bytes, copied once when the thread starts.
    std::memcpy(request, context, sizeof request);
    // The published pointer is cleared before the local one, so no caller can obtain the device
    // after this.
    auto forget = [&] {
        {
            std::lock_guard lock(mutex_);
            device_.reset();
        }
        device.reset();  // disconnects and destroys the windows of this thread
    };
    if (!device->connect(request)) {
        connectState_ = 0;
        storeFlag(context->connected, 0);
        forget();
        return;
    }
    connectState_ = 1;
    storeFlag(context->connected, 1);
    pendingCommand_ = None;

    // The device is captured by value, so the backup thread keeps it alive until it is joined.
    auto startBackup = [this, device] {
        return std::jthread([this, device](std::stop_token stop) {
            while (connectionState_ == 1 && !stop.stop_requested()) {
                if (pendingCommand_ != None)
                    processor_.process(*device, [&] { return stop.stop_requested() || connectionState_ != 1; });
                sleepMs(100);
            }
        });
    };
    std::jthread backup = startBackup();
    const auto cancelled = [this] { return connectionState_ != 1; };
    while (connectionState_ == 1) {
        // Sleeps only when the last pass began under 150 ms ago. For example, a 40 ms pass is
        // followed by a 100 ms sleep, and a 200 ms pass by none.
        if (tickCount() - lastPass_ < 150) sleepMs(100);
        lastPass_ = tickCount();
        if (loadFlag(context->viewStopped) == 1) {
            sleepMs(100);
            continue;
        }
        if (auto window = device->window()) runCommand(*window);
        // Once a command has returned, it is cleared and the backup is stopped and joined, which
        // waits out any frame it is drawing. A fresh backup then waits for the next command.
        if (pendingCommand_ != None) {
            pendingCommand_ = None;
            backup.request_stop();
            backup.join();
            backup = startBackup();
        }
        processor_.process(*device, cancelled);
    }
    // The backup is joined before forget, so no frame is processed after the connection ends.
    backup.request_stop();
    backup.join();
    forget();
    storeFlag(context->connected, 0);
}

void PreviewThreads::runCommand(video::CaptureWindow &window) {
    switch (pendingCommand_) {
    case SourceDialog: window.sourceDialog(); break;
    case StartRecording: {
        if (showCompressionDialog_) window.compressionDialog();
        std::string file;
        {
            std::lock_guard lock(mutex_);
            // The path is copied under the lock, because setRecording may change it while the
            // dialog or recording runs.
            file = captureFile_;
        }
        window.setCaptureFile(file.c_str());
        window.sequence();
        break;
    }
    case StopRecording: window.stop(); break;
    default: break;
    }
}

}  // namespace zel::capture
