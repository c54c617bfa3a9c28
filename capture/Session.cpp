/*
 * Process-wide session around one VideoWindow. initialize resolves the extension-unit library
 * functions, requires at least one camera and a nonzero low byte from Disable337Privacy, then
 * creates the window. It clears the context flags, starts capture and waits for the connection.
 * uninitialize detaches, sets the connection state to -1, raises viewStopped and closing, joins
 * the capture thread and then the workers, hides the window and destroys it. setVideoFormat ends
 * the current capture thread before reconnecting with the new context.
 */
#include "capture/Session.h"

#include <chrono>
#include <vector>

#include "capture/XuLibrary.h"
#include "zel/vfw.h"

namespace zel::capture {

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void invalidateForeground() {
    if (HWND foreground = zel_foreground_window()) zel_invalidate_rect(foreground, nullptr, 1);
}

}  // namespace

Session &Session::instance() {
    static Session s;
    return s;
}

bool Session::initialize(HWND parent, int *statusOut, CaptureContext *context, HWND *captureWindowOut) {
    const XuLibrary &xu = XuLibrary::instance();
    auto disable = xu.function<XuPrivacy>("Disable337Privacy");
    xu.symbol("Enable337Privacy");
    auto count = xu.function<XuCount>("GetVMCUVCDevCount");
    auto friendlyName = xu.function<XuFriendlyName>("GetDevFriendlyNameByIndex");
    xu.symbol("AttachUVCDeviceByIndex");
    xu.symbol("DetachUVCDeviceALL");
    // Fails when any of these three functions cannot be resolved.
    if (!disable || !count || !friendlyName) return false;

    const int cameras = count();
    if (cameras == 0) return false;
    for (int i = 0; i < cameras; ++i) {
        // The length is requested with a null buffer, then the name is read into a zeroed buffer
        // one byte longer.
        const int length = friendlyName(i, nullptr, 0);
        std::vector<char> name(length > 0 ? size_t(length) + 1 : 0, 0);
        friendlyName(i, length > 0 ? name.data() : nullptr, length);
    }
    // Only the low byte counts, so a result of 0x100 fails.
    if ((disable() & 0xFF) == 0) return false;
    // The status is written before the checks below, so it can be set even when initialize then
    // returns false.
    if (statusOut) *statusOut = 1001;
    // A second initialize while a window exists fails.
    if (window_ || !context) return false;

    window_ = std::make_unique<VideoWindow>(parent, connectionState_);
    if (!window_->created()) {
        window_.reset();
        return false;
    }
    // The flags are cleared before capture starts, so the new threads do not see a previous
    // session's stop or press.
    storeFlag(context->closing, 0);
    storeFlag(context->viewStopped, 0);
    storeFlag(context->snapshotPressed, 0);
    window_->startCapture(context);
    connectWait();

    const bool connected = loadFlag(context->connected) == 1;
    if (captureWindowOut) {
        auto capture = window_->captureWindow();
        *captureWindowOut = connected && capture ? capture->handle() : nullptr;
    }
    return connected;
}

bool Session::connectWait() {
    // Waits at most 1000 × 10 ms for the capture thread to leave the pending state.
    for (int i = 0; i < 1000 && window_->connectState() == -1; ++i) sleepMs(10);
    return window_->connectState() == 1;
}

int Session::uninitialize() {
    if (!window_) return 0;
    if (auto detach = XuLibrary::instance().function<XuDetachAll>("DetachUVCDeviceALL")) detach();
    // A connection state of -1 makes the capture loop, and the backup loop with it, end within a
    // pass.
    connectionState_ = -1;
    CaptureContext *context = window_->context();
    if (context) {
        storeFlag(context->viewStopped, 1);
        storeFlag(context->closing, 1);
    }
    // The capture thread is joined before the window it uses is destroyed.
    window_->joinCapture();
    endWorkers();
    invalidateForeground();
    // A zero-size move hides the preview.
    zel_move_window(window_->handle(), 0, 0, 0, 0, 1);
    window_.reset();
    return 1;
}

void Session::startView() {
    if (window_ && window_->context()) storeFlag(window_->context()->viewStopped, 0);
}

void Session::stopView() {
    if (!window_) return;
    if (window_->context()) storeFlag(window_->context()->viewStopped, 1);
    zel_move_window(window_->handle(), 0, 0, 0, 0, 1);
    invalidateForeground();
}

bool Session::setVideoFormat(CaptureContext *context) {
    if (!window_ || !context) return false;
    if (connectionState_ == 1) {
        CaptureContext *current = window_->context();
        auto capture = window_->captureWindow();
        // The driver is disconnected only while the view is running.
        if (current && loadFlag(current->viewStopped) == 0 && capture) capture->disconnect();
        connectionState_ = -1;
        window_->joinCapture();  // it deletes its capture device on the way out
    }
    window_->startCapture(context);
    connectWait();  // at most as long as a connection may take; the result shows in `connected`
    return true;
}

void Session::startWorker(Worker role, std::function<void(std::stop_token)> work) {
    std::lock_guard lock(workersMutex_);
    workers_[role] = std::jthread(std::move(work));  // a previous one is asked to stop and joined
}

void Session::endWorkers() {
    std::lock_guard lock(workersMutex_);
    // The mutex is held while each worker is joined, so a worker must not call startWorker or
    // endWorkers.
    for (auto &worker : workers_) {
        worker.request_stop();
        if (worker.joinable()) worker.join();
    }
}

}  // namespace zel::capture
