/*
 * Routes the preview window's messages. procedure finds the PreviewWindowProc stored in the window
 * data, handles erase, paint and right click itself, and passes everything else to mouseMessage. A
 * left press starts one of three drags: a tracker drag on a hit part of a shown box, a rubber band
 * drawing a new box where none is shown, or a shift of the picture offset in move mode. Mouse
 * moves feed whichever drag is active. Release ends it and sets the box again, so its zoom base
 * follows the final edges.
 */
#include "capture/PreviewWindowProc.h"

#include "capture/VideoWindow.h"
#include "zel/window.h"

namespace zel::capture {

LRESULT PreviewWindowProc::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The data is null until it is set, so every use checks self.
    auto *self = reinterpret_cast<PreviewWindowProc *>(zel_get_window_data(window));
    switch (message) {
    case WM_ERASEBKGND: return 1;  // the picture stays; nothing is erased
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = zel_begin_paint(window, &paint);
        if (self) self->window_.selectionBox().paint(dc);
        zel_end_paint(window, &paint);
        return 0;
    }
    case WM_RBUTTONDOWN:
        if (self) self->window_.cancelSelection();
        return zel_def_window_proc(window, message, wParam, lParam);
    default:
        if (self &&
            self->mouseMessage(message, wParam, int(int16_t(lParam & 0xFFFF)), int(int16_t((lParam >> 16) & 0xFFFF))))
            return message == WM_SETCURSOR ? 1 : 0;
        return zel_def_window_proc(window, message, wParam, lParam);
    }
}

bool PreviewWindowProc::mouseMessage(UINT message, WPARAM wParam, int x, int y) {
    SelectionBox &selection = window_.selectionBox();
    const HWND handle = window_.handle();
    switch (message) {
    case WM_LBUTTONDOWN: {
        lastX_ = x, lastY_ = y;
        if (window_.moveMode()) {
            rubberBand_ = true;
            zel_set_cursor(handle, moveCursor);
            return true;
        }
        const TrackerBox box = selection.box();
        const SelectionTracker::Hit hit = box.none() ? SelectionTracker::Nothing : SelectionTracker::hitTest(box, x, y);
        window_.invalidate();
        if (hit == SelectionTracker::Nothing) {
            // A press outside a shown box is swallowed; it neither starts a box nor moves one.
            if (!box.none()) return true;  // a new box only where none is shown
            anchorX_ = x, anchorY_ = y;
            rubberBand_ = true;
        } else {
            tracker_.begin(hit, box, x, y, selection.locked());
            // Capturing the mouse keeps moves arriving while the pointer is outside the window
            // during a resize.
            zel_set_capture(handle);
        }
        return true;
    }
    case WM_MOUSEMOVE:
        if (tracker_.dragging()) {
            selection.set(tracker_.step(x, y), window_.zoom());
            window_.invalidate();
        } else if (rubberBand_ && window_.moveMode()) {
            zel_set_cursor(handle, moveCursor);
            // Shifts by the movement since the previous message; for example, a move from (10, 10)
            // to (13, 8) shifts by (3, -2).
            window_.moveOffset(x - lastX_, y - lastY_);
        } else if (rubberBand_) {
            // Dragging up or left leaves the box inverted; paint and hitTest normalise it.
            selection.set({anchorX_ + 1, anchorY_ + 1, x, y}, window_.zoom());
            window_.invalidate();
        }
        lastX_ = x, lastY_ = y;
        return true;
    case WM_LBUTTONUP:
        if (tracker_.dragging()) {
            tracker_.end();
            zel_release_capture();
        }
        rubberBand_ = false;
        window_.invalidate();
        // Setting the same box again rebuilds its base with the current zoom.
        selection.set(selection.box(), window_.zoom());
        return true;
    case WM_LBUTTONDBLCLK:
        if (selection.box().none()) {
            const SelectionBox::Area area = selection.requested();
            // This lambda never cancels, so the area is always applied in full.
            window_.applyArea(area.x, area.y, area.width, area.height, [] { return false; });
        }
        return true;
    case WM_SETCURSOR: {
        // The entries are indexed by Hit, TopLeft first. For example, BottomRight (2) gives
        // IDC_SIZENWSE.
        static constexpr int cursors[] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                          IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
        // The last mouse position is used because a WM_SETCURSOR lParam holds no point.
        const SelectionTracker::Hit hit = SelectionTracker::hitTest(selection.box(), lastX_, lastY_);
        if (window_.moveMode() && rubberBand_) zel_set_cursor(handle, moveCursor);
        else zel_set_cursor(handle, hit == SelectionTracker::Nothing ? defaultCursor : cursors[hit]);
        return true;
    }
    case WM_COMMAND:
        if ((wParam & 0xFFFF) != moveModeCommand) return false;
        window_.setMoveMode(!window_.moveMode());
        return true;
    default: return false;
    }
}

}  // namespace zel::capture
