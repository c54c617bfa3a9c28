/*
 * Wraps a driver-backed capture window kept inside a hidden popup, built only when some driver
 * answers. connect points the static callbacks at this object through the window's user data, fits
 * the requested size into the format and stores the driver's reply. frameCallback copies each
 * delivered frame into the raw buffer under frameMutex_ and sets frameEvent_, which grab waits on.
 * The destructor clears the callbacks before aborting and disconnecting, so the driver stops
 * calling into an object that is going away.
 */
#include "capture/CaptureDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/video/DriverIndex.h"
#include "zel/window.h"

namespace zel::capture {

namespace {

bool driverAnswers() {
    for (int i = 0; i < video::maxDrivers; ++i) {
        std::string name, version;
        if (video::describeDriver(i, name, version)) return true;
    }
    return false;
}

}  // namespace

CaptureDevice::CaptureDevice(std::atomic<int> &connectionState) : connectionState_(connectionState) {
    // State 1 means a connection already stands, so no second window pair is made.
    if (!driverAnswers() || connectionState_ == 1) return;
    popup_ = zel_create_window_ex("#32770", "", WS_POPUP, 0, 0, 0, 0, nullptr, 0, nullptr);
    if (popup_) window_ = video::CaptureWindow::create("CVideoCap", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, popup_, 0);
}

CaptureDevice::~CaptureDevice() {
    // The shared state becomes -1 before any teardown, whatever it held.
    connectionState_ = -1;
    if (window_) {
        window_->setErrorCallback(nullptr);
        window_->setFrameCallback(nullptr);
        window_->abort();
        window_->disconnect();
    }
    if (popup_) zel_destroy_window(popup_);  // the capture window goes with it
}

bool CaptureDevice::connect(const uint8_t (&request)[44]) {
    if (!driverAnswers() || connectionState_ == 1) return false;
    if (!window_ || !zel_is_window(window_->handle())) return false;
    window_->setUserData(reinterpret_cast<intptr_t>(this));
    window_->setErrorCallback(errorCallback);
    window_->setFrameCallback(frameCallback);
    // Driver indexes are tried in order and the loop stops at the first that connects.
    for (int i = 0; i < video::maxDrivers && !window_->connect(i); ++i) {}
    if (window_->formatSize() > 0) window_->getFormat(&videoFormat_, sizeof videoFormat_);

    int32_t width, height;
    std::memcpy(&width, request + 4, 4);
    std::memcpy(&height, request + 8, 4);
    // Out-of-range sizes take the maximum: a width of 0 or 4000 becomes 2048.
    if (width < 1 || width > 2048) width = 2048;
    if (height < 1 || height > 1536) height = 1536;
    const int oldWidth = videoFormat_.width, oldHeight = videoFormat_.height;
    videoFormat_.width = width;
    videoFormat_.height = height;
    // Growing keeps the bytes per pixel, so 640 x 480 at 921600 bytes scaled to 1280 x 720 gives
    // 2764800. Otherwise rows round up to 4 bytes: 24 bits by 641 pixels gives 1924 bytes a row.
    if (width > oldWidth && oldWidth > 0 && oldHeight > 0)
        videoFormat_.sizeImage = (videoFormat_.sizeImage / uint32_t(oldWidth * oldHeight)) * uint32_t(width * height);
    else
        videoFormat_.sizeImage =
            ((uint32_t(videoFormat_.bitCount) * uint32_t(width) + 31) >> 3 & ~3u) * uint32_t(height);
    // On a refused format the callbacks are dropped first, and the connection state is left as it
    // was.
    if (!window_->setFormat(&videoFormat_, sizeof videoFormat_)) {
        window_->setErrorCallback(nullptr);
        window_->setFrameCallback(nullptr);
        window_->abort();
        window_->disconnect();
        return false;
    }
    window_->getFormat(&videoFormat_, sizeof videoFormat_);  // the size the driver took
    deliveredFormat_ = videoFormat_;
    // The buffer takes the size the driver accepted; the frame callback never copies more than
    // this.
    rawFrameBuffer_.assign(videoFormat_.sizeImage, 0);
    CAPDRIVERCAPS caps;
    window_->driverCaps(caps);
    window_->setOverlay(true);
    window_->setPreview(true);
    window_->setScale(false);
    connectionState_ = 1;
    return true;
}

bool CaptureDevice::refreshFormat() {
    if (!window_ || window_->formatSize() == 0) return false;
    BitmapInfoHeader format{};
    window_->getFormat(&format, sizeof format);
    std::lock_guard lock(frameMutex_);
    // Only the image size counts as a change; new dimensions with the same byte count keep the
    // buffer and its frame.
    const bool changed = format.sizeImage != videoFormat_.sizeImage;
    videoFormat_ = deliveredFormat_ = format;
    if (changed) {
        rawFrameBuffer_.assign(format.sizeImage, 0);
        hasFrame_ = false;
    }
    return changed;
}

bool CaptureDevice::grab(const std::function<bool()> &cancelled) {
    if (!window_ || !zel_is_window(window_->handle())) return false;
    // The capture window delivers within its own wait; asking in short steps lets a stop
    // request end the wait early.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    // Each try waits up to 100 ms, so a cancel is seen within about one step.
    while (!cancelled() && std::chrono::steady_clock::now() < deadline) {
        if (window_->grabFrameNoStop(100)) {
            frameEvent_.wait(0);  // the callback has copied the frame; take its signal
            return true;
        }
    }
    return false;
}

LRESULT CaptureDevice::frameCallback(HWND window, VIDEOHDR *header) {
    if (!zel_is_window(window) || !header) return 0;
    auto object = video::CaptureWindow::find(window);
    // The object comes from the user data that connect stored on the window.
    auto *device = object ? reinterpret_cast<CaptureDevice *>(object->userData()) : nullptr;
    if (!device) return 0;
    std::lock_guard lock(device->frameMutex_);
    // Never more than the buffer holds or the driver delivered.
    const size_t n =
        std::min<size_t>({device->videoFormat_.sizeImage, device->rawFrameBuffer_.size(), header->dwBytesUsed});
    std::memcpy(device->rawFrameBuffer_.data(), header->lpData, n);
    // Once set, hasFrame_ stays true until a size change clears it.
    device->hasFrame_ = device->hasFrame_ || n > 0;
    if (n > 0) ++device->framesDelivered_;
    device->frameEvent_.set();
    return 0;
}

// Every driver error is answered with 1 and otherwise ignored.
LRESULT CaptureDevice::errorCallback(HWND, int, const char *) { return 1; }

}  // namespace zel::capture
