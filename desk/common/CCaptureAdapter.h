#pragma once
// The capture library as both user-facing programs reach it: "Capture.dll" loaded by name
// when a camera session starts, each export looked up by its name at the moment of the
// call. The adapter owns the loaded library, the frame buffer handed to the library and the
// CaptureContext the library shares with its caller.
//
// Operations whose result is bool answer "yes/no/yes": true when the library is not loaded,
// false when the export is missing, true once the export has been called. The exports' own
// results are not used. Without the library or the export, an operation calls nothing.
#include <cstddef>
#include <memory>

#include "Capture.h"
#include "desk/common/DeviceButtonWatcher.h"
#include "zel/wintypes.h"

class QObject;

#ifndef CAPTURE_BMP_BUFFER_BYTES
// Room for the BMP file image of a full 2048 x 1536 frame and its headers.
#define CAPTURE_BMP_BUFFER_BYTES 9439232u
#endif

namespace zel::dl {
class DynamicLibrary;
}

namespace zel::desk {

class CCaptureAdapter {
public:
    static constexpr size_t kFrameBufferBytes = CAPTURE_BMP_BUFFER_BYTES;

    // Loads the library, prepares the context (zeroed but for bmpBuffer), makes it the
    // process's current context and calls Initialize(previewParent, ...) when the library
    // and its Initialize export are there.
    explicit CCaptureAdapter(HWND previewParent);
    // Stops the device-button watcher (joined), takes the context out of the current slot,
    // unloads the library and frees the buffer. Uninitialize is the owner's call, made first.
    ~CCaptureAdapter();
    CCaptureAdapter(const CCaptureAdapter &) = delete;
    CCaptureAdapter &operator=(const CCaptureAdapter &) = delete;

    bool IsOk() const { return ok_; }
    bool libraryLoaded() const { return library_ != nullptr; }
    HWND previewParent() const { return previewParent_; }
    CaptureContext &context() { return context_; }
    const uint8_t *frameBuffer() const { return frameBuffer_.get(); }

    // Forwarded operations (export names in brackets where they differ).
    bool StartView();
    bool StopView();
    bool SetSelectedArea(int left, int top, int width, int height);  // [SetSlelectedArea]
    bool SetOriginalPix(int x, int y);
    void LockSelectBox();
    void UnLockSelectBox();
    // Grabs take the context from the current slot; paths are in the system code page.
    void GetRawFrameToBmp(const char *path);
    void GetRawFrameBySelectToBmp(const char *path);
    void GetRgbFrameBySelectToJpeg(const char *path);
    void GetRgbFrameToJpeg(const char *path);
    // Grabs into the given context's buffer alone (the whole frame, or the selection),
    // answering the export's own result: false also without the library or the export.
    // Safe on any thread: the library runs one grab at a time.
    bool GetRawFrame(CaptureContext *context);
    bool GetRawFrameBySelect(CaptureContext *context);
    void VideoSource();
    void RotationVideo(int direction);  // 0 turns right, 1 turns left
    void RotateNature();                // the picture as the camera delivers it, unturned
    void ZoomVideo(int mode);           // 2 in, 3 out, 1 reset
    void StartVideo(const char *path);
    void StopVideo();
    void Uninitialize();

    // The device-button watcher: posts WM_COMMAND (5 << 16 | commandId) to owner once per
    // press of the camera's snapshot button. Starting again restarts it for the new owner;
    // stopping joins the thread. The owner stops it before it is destroyed.
    void StartButtonWatcher(QObject *owner, unsigned commandId);
    void StopButtonWatcher();

    // The process-wide current-context slot: the context of the adapter created last, or
    // null once that adapter is gone.
    static CaptureContext *currentContext();
    // Clears the snapshot flag of the current context and says whether it was set; the
    // slot's lock keeps a closing adapter from freeing the context meanwhile.
    static bool takeSnapshotPress();

private:
    template <typename F>
    F lookup(const char *exportName) const;
    template <typename F, typename... Args>
    bool forward(const char *exportName, Args... args);

    std::unique_ptr<dl::DynamicLibrary> library_;
    HWND previewParent_;
    bool ok_ = false;
    std::unique_ptr<uint8_t[]> frameBuffer_;
    CaptureContext context_{};
    int statusOut_ = 0;  // the library's out words: the adapter keeps them, never reads them
    HWND captureWindowOut_ = nullptr;
    DeviceButtonWatcher watcher_;
};

}  // namespace zel::desk
