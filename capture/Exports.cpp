// The exported functions.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "Capture.h"
#include "capture/BackgroundCapture.h"
#include "capture/Base64Decoder.h"
#include "capture/FrameGrab.h"
#include "capture/ProductId.h"
#include "capture/Session.h"

namespace {

namespace background = zel::capture::background;
namespace grab = zel::capture::grab;
using zel::capture::PreviewThreads;
using zel::capture::Session;
using zel::capture::VideoWindow;

// window() is null until the session is initialised, so every export below checks it before use.
Session &session() { return Session::instance(); }
VideoWindow *window() { return session().window(); }

// Only a context whose connected flag reads exactly 1 counts; a window without a context is never
// connected.
bool connected(VideoWindow *w) { return w->context() && zel::capture::loadFlag(w->context()->connected) == 1; }

// A folder given to a background capture, at most 259 characters, copied before it starts.
std::string folderText(const char *folder) {
    // strnlen stops at 259 characters, so a longer or unterminated folder is cut there, and a null
    // folder becomes an empty string.
    return folder ? std::string(folder, strnlen(folder, 259)) : std::string();
}

void invalidateForeground() {
    // The null rectangle repaints the whole foreground window; with no foreground window nothing
    // happens.
    if (HWND foreground = zel_foreground_window()) zel_invalidate_rect(foreground, nullptr, 1);
}

// After a turn: give the preview time to show it, then repaint the caller's window.
void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    invalidateForeground();
}

}  // namespace

extern "C" {

BOOL Initialize(HWND parent, int *statusOut, CaptureContext *context, HWND *captureWindowOut) {
    return session().initialize(parent, statusOut, context, captureWindowOut);
}
int Uninitialize(void) { return session().uninitialize(); }
void StartView(void) { session().startView(); }
void StopView(void) { session().stopView(); }
BOOL SetVideoFormat(int, CaptureContext *context) { return session().setVideoFormat(context); }

void VideoSource(void) {
    VideoWindow *w = window();
    if (!w) return;
    // The pending command is set before the worker starts, and the dialog runs on that worker
    // rather than the caller's thread.
    w->setPendingCommand(PreviewThreads::SourceDialog);
    session().startWorker(Session::SourceDialogWorker, [w](std::stop_token) {
        // The capture window is looked up again inside the worker, since it may be gone by the
        // time the worker runs.
        if (auto capture = w->captureWindow()) capture->sourceDialog();
    });
}

void StartVideo(const char *aviPath, int showCompressionDialog) {
    // Only the low byte of the flag counts, so 0x101 also asks for the dialog.
    if (VideoWindow *w = window()) w->setRecording(aviPath, (showCompressionDialog & 0xFF) == 1);
}

int StopVideo(void) {
    VideoWindow *w = window();
    if (!w) return 0;
    // The pending stop is marked before stopping; the result is 0 when there is no capture window.
    w->setPendingCommand(PreviewThreads::StopRecording);
    auto capture = w->captureWindow();
    return capture ? capture->stop() : 0;
}

int SetVideoRate(float framesPerSecond) {
    VideoWindow *w = window();
    auto capture = w ? w->captureWindow() : nullptr;
    // A period that is no whole number of microseconds from 1 to 2^32 - 1 (rates of 0 or
    // less, or far below one frame an hour) is refused rather than truncated out of range.
    const double period = capture ? 1000000.0 / double(framesPerSecond) : 0.0;
    if (!(period >= 1.0 && period < 4294967296.0)) return 0;
    // capture is non-null here, because a null capture left the period at 0, which the check
    // refuses.
    CAPTUREPARMS parms = capture->sequenceSetup();
    // Truncated to whole microseconds: 30 frames a second gives 33333.33, stored as 33333.
    parms.dwRequestMicroSecPerFrame = static_cast<DWORD>(period);
    return capture->setSequenceSetup(parms);
}

double GetVideoRate(void) {
    VideoWindow *w = window();
    auto capture = w ? w->captureWindow() : nullptr;
    if (!capture) return 0.0;
    const DWORD period = capture->sequenceSetup().dwRequestMicroSecPerFrame;
    // Integer division returns whole rates only: a rate set to 29.97 stores 33366 µs and reads
    // back as 29.
    return period ? static_cast<double>(1000000u / period) : 0.0;
}

void ZoomVideo(int mode) {
    VideoWindow *w = window();
    if (!w) return;
    // Zooming in multiplies by 1.1 and returns before the foreground repaint; zooming out divides
    // by 1.1; any other mode resets zoom and leaves move mode.
    if (mode == 2) {
        w->setZoom(w->zoom() * 1.1);
        return;
    }
    if (mode == 3) {
        w->setZoom(w->zoom() * 0.9090909090909091);
    } else {
        w->setZoom(1.0);
        w->setMoveMode(false);
    }
    invalidateForeground();
}

void RotationVideo(int direction) {
    VideoWindow *w = window();
    if (!w || !connected(w)) return;
    // Only the low byte of direction counts; 0 is forward.
    const bool forward = (direction & 0xFF) == 0;
    w->turnBox(forward);
    if (forward) w->setRotationCounter(w->rotationCounter() + 1);
    else w->setRotationCounter(w->rotationCounter() == 0 ? 3 : w->rotationCounter() - 1);
    // The caller's thread sleeps 400 ms before the repaint.
    settle();
}

void RotateNature(void) {
    VideoWindow *w = window();
    if (!w || !connected(w)) return;
    // The counter goes back to 0 without turning the selection box.
    w->setRotationCounter(0);
    settle();
}

BOOL SetScrollOffset(int x, int y, int resetZoom) {
    VideoWindow *w = window();
    if (!w) return FALSE;
    w->setOffset(x, y);
    // Only the low byte of resetZoom decides whether zoom and move mode are reset.
    if ((resetZoom & 0xFF) != 0) {
        w->setZoom(1.0);
        w->setMoveMode(false);
    }
    return TRUE;
}

BOOL SetOriginalPix(int x, int y) {
    VideoWindow *w = window();
    if (!w) return FALSE;
    w->setOffset(x, y);
    // Before the first frame there is no scale to undo.
    const double scale = w->scale();
    // A scale of 0.5 gives a zoom of 2.0, so zoom × scale is 1, the factor grabs use to map box
    // edges to frame pixels, and box pixels equal frame pixels.
    w->setZoom(scale > 0.0 ? 1.0 / scale : 1.0);
    w->setMoveMode(false);
    return TRUE;
}

BOOL MoveCaptureWindow(int dx, int dy) {
    VideoWindow *w = window();
    if (!w) return FALSE;
    // Shifts the current offset by the deltas, unlike SetScrollOffset, which replaces it.
    w->moveOffset(dx, dy);
    return TRUE;
}

BOOL SetSlelectedArea(int x, int y, int width, int height) {
    VideoWindow *w = window();
    if (!w) return FALSE;
    session().startWorker(Session::SelectionArea, [w, x, y, width, height](std::stop_token stop) {
        // The area is applied on a worker that can be asked to stop, so TRUE means the work was
        // started, not finished.
        w->applyArea(x, y, width, height, [&stop] { return stop.stop_requested(); });
    });
    return TRUE;
}

void LockSelectBox(void) {
    if (VideoWindow *w = window()) w->setLocked(true);
}

void UnLockSelectBox(void) {
    if (VideoWindow *w = window()) w->setLocked(false);
}

BOOL CancelSelected(void) {
    VideoWindow *w = window();
    if (!w) return FALSE;
    // Taken by the window as a right click: the box goes and the lock is released.
    zel_send_message(w->handle(), WM_RBUTTONDOWN, MK_RBUTTON, 0);
    return TRUE;
}

BOOL GetRawFrameToBmp(CaptureContext *context, const char *bmpPath) {
    return grab::wholeFrame(window(), context, bmpPath);
}
// Without a path the grab goes into the context's buffer only.
BOOL GetRawFrame(CaptureContext *context) { return GetRawFrameToBmp(context, nullptr); }
BOOL GetRawFrameBySelectToBmp(CaptureContext *context, const char *bmpPath) {
    return grab::selection(window(), context, bmpPath);
}
BOOL GetRawFrameBySelect(CaptureContext *context) { return GetRawFrameBySelectToBmp(context, nullptr); }
BOOL GetRgbFrameBySelectToJpeg(CaptureContext *context, const char *jpgPath) {
    return grab::selectionToJpeg(window(), context, jpgPath);
}
// A null context makes the grab take the whole frame and use the window's own context.
BOOL GetRgbFrameToJpeg(const char *jpgPath) { return GetRgbFrameBySelectToJpeg(nullptr, jpgPath); }

int StartAutoCollect(int intervalSeconds, const char *folder) {
    VideoWindow *w = window();
    if (!w) return 0;
    // StopAutoCollect only sets this interval back to 0; it does not stop the worker itself.
    background::interval = static_cast<uint32_t>(intervalSeconds);
    // The folder is copied into the worker, so the caller's string need not outlive the call; 1 is
    // returned whenever a window exists.
    session().startWorker(Session::AutoCollect, [w, copy = folderText(folder)](std::stop_token stop) {
        background::autoCollect(w, copy, stop);
    });
    return 1;
}

void StopAutoCollect(void) { background::interval = 0; }

int StartOutKeyCatch(const char *folder) {
    VideoWindow *w = window();
    if (!w) return 0;
    // The flag is raised before the worker starts; StopAutoOutKeyCatch only lowers it.
    background::buttonRun = true;
    session().startWorker(Session::ButtonCapture, [w, copy = folderText(folder)](std::stop_token stop) {
        background::buttonCapture(w, copy, stop);
    });
    return 1;
}

void StopAutoOutKeyCatch(void) { background::buttonRun = false; }

const char *GetProductID_0X(void) { return zel::capture::productIdText(); }

int Base64Decode(const char *text, int textLength, char *out, int *outLength) {
    return zel::capture::base64Decode(text, textLength, out, outLength);
}

}  // extern "C"
