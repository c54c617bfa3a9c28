#pragma once
// The window procedure of the preview window, on the window's thread: painting the
// selection box over the picture (never the picture itself, nor any background), and the
// mouse: drawing a new box where none is shown, moving and resizing a shown one with its
// tracker, the right click that cancels it, the double click that brings back the
// requested area, and the move mode in which a drag shifts the picture instead.
#include "Capture.h"
#include "capture/SelectionTracker.h"

namespace zel::capture {

class VideoWindow;

class PreviewWindowProc {
public:
    static constexpr int moveModeCommand = 32773;
    static constexpr int defaultCursor = 2000, moveCursor = 2003;

    explicit PreviewWindowProc(VideoWindow &window) : window_(window) {}
    PreviewWindowProc(const PreviewWindowProc &) = delete;
    PreviewWindowProc &operator=(const PreviewWindowProc &) = delete;

    // The class's procedure; finds its PreviewWindowProc in the window data.
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The mouse, cursor and command messages; true when handled.
    bool mouseMessage(UINT message, WPARAM wParam, int x, int y);

    VideoWindow &window_;
    SelectionTracker tracker_;
    bool rubberBand_ = false;  // the left button holds a new box or, in move mode, the picture
    int anchorX_ = 0, anchorY_ = 0, lastX_ = 0, lastY_ = 0;
};

}  // namespace zel::capture
