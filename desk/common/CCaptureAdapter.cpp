/*
 * Wraps the dynamically loaded capture library. The constructor loads it, zeroes a shared context
 * that points at an owned frame buffer, publishes that context in a process-wide slot and calls
 * Initialize. Each operation looks up its export by name at call time through lookup and forward.
 * takeSnapshotPress reads the flag while holding slotMutex. The destructor takes the same lock
 * before clearing the slot.
 */
#include "desk/common/CCaptureAdapter.h"

#include <atomic>
#include <cstring>

#include "platform/dl/DynamicLibrary.h"

namespace zel::desk {

namespace {

// The current-context slot and the lock that keeps a context alive while the watcher
// touches it.
std::mutex slotMutex;
CaptureContext *slot = nullptr;

}  // namespace

CCaptureAdapter::CCaptureAdapter(HWND previewParent)
    : library_(dl::DynamicLibrary::load("Capture.dll")),
      previewParent_(previewParent),
      frameBuffer_(new uint8_t[kFrameBufferBytes]) {
    // Zeroed before the slot publishes it and before bmpBuffer is set, so a reader through the
    // slot finds no leftover bytes.
    std::memset(&context_, 0, sizeof context_);
    {
        std::lock_guard lock(slotMutex);
        slot = &context_;
    }
    context_.bmpBuffer = frameBuffer_.get();
    // Without the library the adapter still owns a context and a buffer, and ok_ stays false.
    if (!library_) return;
    if (auto initialize = lookup<decltype(&::Initialize)>("Initialize"))
        ok_ = (initialize(previewParent_, &statusOut_, &context_, &captureWindowOut_) & 0xFF) != 0;
}

CCaptureAdapter::~CCaptureAdapter() {
    // The watcher's thread has ended before the context leaves the slot and the library is
    // unloaded.
    watcher_.stop();
    {
        std::lock_guard lock(slotMutex);
        // Cleared only while this adapter still owns the slot; a newer adapter's context stays
        // current.
        if (slot == &context_) slot = nullptr;
    }
    library_.reset();
}

template <typename F>
F CCaptureAdapter::lookup(const char *exportName) const {
    return library_ ? library_->function<F>(exportName) : nullptr;
}

template <typename F, typename... Args>
bool CCaptureAdapter::forward(const char *exportName, Args... args) {
    if (!library_) return true;
    const auto function = lookup<F>(exportName);
    if (!function) return false;
    function(args...);
    return true;
}

bool CCaptureAdapter::StartView() { return forward<decltype(&::StartView)>("StartView"); }
bool CCaptureAdapter::StopView() { return forward<decltype(&::StopView)>("StopView"); }
bool CCaptureAdapter::SetSelectedArea(int left, int top, int width, int height) {
    return forward<decltype(&::SetSlelectedArea)>("SetSlelectedArea", left, top, width, height);
}
bool CCaptureAdapter::SetOriginalPix(int x, int y) {
    return forward<decltype(&::SetOriginalPix)>("SetOriginalPix", x, y);
}
void CCaptureAdapter::LockSelectBox() { forward<decltype(&::LockSelectBox)>("LockSelectBox"); }
void CCaptureAdapter::UnLockSelectBox() { forward<decltype(&::UnLockSelectBox)>("UnLockSelectBox"); }

void CCaptureAdapter::GetRawFrameToBmp(const char *path) {
    // The grab exports receive the slot's context, not context_; the two are the same while this
    // adapter is the newest.
    forward<decltype(&::GetRawFrameToBmp)>("GetRawFrameToBmp", currentContext(), path);
}
void CCaptureAdapter::GetRawFrameBySelectToBmp(const char *path) {
    forward<decltype(&::GetRawFrameBySelectToBmp)>("GetRawFrameBySelectToBmp", currentContext(), path);
}
void CCaptureAdapter::GetRgbFrameBySelectToJpeg(const char *path) {
    forward<decltype(&::GetRgbFrameBySelectToJpeg)>("GetRgbFrameBySelectToJpeg", currentContext(), path);
}
void CCaptureAdapter::GetRgbFrameToJpeg(const char *path) {
    forward<decltype(&::GetRgbFrameToJpeg)>("GetRgbFrameToJpeg", path);
}
bool CCaptureAdapter::GetRawFrame(CaptureContext *context) {
    const auto grab = lookup<decltype(&::GetRawFrame)>("GetRawFrame");
    // grab is null when the library or the export is missing, so false is returned without a call.
    return grab && (grab(context) & 0xFF) != 0;
}
bool CCaptureAdapter::GetRawFrameBySelect(CaptureContext *context) {
    const auto grab = lookup<decltype(&::GetRawFrameBySelect)>("GetRawFrameBySelect");
    return grab && (grab(context) & 0xFF) != 0;
}
void CCaptureAdapter::VideoSource() { forward<decltype(&::VideoSource)>("VideoSource"); }
void CCaptureAdapter::RotationVideo(int direction) { forward<decltype(&::RotationVideo)>("RotationVideo", direction); }
void CCaptureAdapter::RotateNature() { forward<decltype(&::RotateNature)>("RotateNature"); }
void CCaptureAdapter::ZoomVideo(int mode) { forward<decltype(&::ZoomVideo)>("ZoomVideo", mode); }
// The export's second argument (show the codec choice first) is given as 0: the codec is
// the configured one.
void CCaptureAdapter::StartVideo(const char *path) { forward<decltype(&::StartVideo)>("StartVideo", path, 0); }
void CCaptureAdapter::StopVideo() { forward<decltype(&::StopVideo)>("StopVideo"); }
void CCaptureAdapter::Uninitialize() { forward<decltype(&::Uninitialize)>("Uninitialize"); }

void CCaptureAdapter::StartButtonWatcher(QObject *owner, unsigned commandId) { watcher_.start(owner, commandId); }
void CCaptureAdapter::StopButtonWatcher() { watcher_.stop(); }

CaptureContext *CCaptureAdapter::currentContext() {
    std::lock_guard lock(slotMutex);
    return slot;
}

bool CCaptureAdapter::takeSnapshotPress() {
    std::lock_guard lock(slotMutex);
    // atomic_ref reads and clears the flag the library writes in one step, so a press landing
    // between the read and the clear is not lost.
    return slot && std::atomic_ref<uint8_t>(slot->snapshotPressed).exchange(0) != 0;
}

}  // namespace zel::desk
