/*
 * Keeps the selection box and its zoom-free base together under one mutex. set stores a box along
 * with its base, the edges divided by the zoom and truncated. rescale multiplies the base by a new
 * zoom, so repeated zooms start from the base instead of compounding truncation. place maps a
 * frame-pixel area through a factor, and turn rotates the edges by a quarter turn. locked_ is a
 * separate atomic outside the mutex.
 */
#include "capture/SelectionBox.h"

namespace zel::capture {

namespace {

TrackerBox divided(const TrackerBox &box, double zoom) {
    // The division truncates toward zero: left 101 at zoom 2 stores 50, which rescales back to
    // 100.
    return {int(box.left / zoom), int(box.top / zoom), int(box.right / zoom), int(box.bottom / zoom)};
}

}  // namespace

SelectionBox::Area SelectionBox::clamped(int x, int y, int width, int height) {
    // Each value is checked on its own: clamped(-5, 10, 3000, 0) gives {480, 10, 480, 640}.
    return {x < 0 || x > areaLimit ? horizontalDefault : x, y < 0 || y > areaLimit ? verticalDefault : y,
            width < 1 || width > areaLimit ? horizontalDefault : width,
            height < 1 || height > areaLimit ? verticalDefault : height};
}

TrackerBox SelectionBox::box() const {
    std::lock_guard lock(mutex_);
    return box_;
}

void SelectionBox::set(const TrackerBox &box, double zoom) {
    std::lock_guard lock(mutex_);
    box_ = box;
    base_ = divided(box, zoom);
}

void SelectionBox::place(const Area &area, double factor, double zoom) {
    TrackerBox box;
    box.left = int(area.x * factor);
    box.top = int(area.y * factor);
    // Right and bottom add a scaled size to the truncated left and top: x 10 and width 15 at
    // factor 1.5 give left 15 and right 37.
    box.right = box.left + int(area.width * factor);
    box.bottom = box.top + int(area.height * factor);
    set(box, zoom);
}

void SelectionBox::rescale(double zoom) {
    std::lock_guard lock(mutex_);
    // Without this check, scaling the none box's -1 edges could turn it into a real box.
    if (box_.none()) return;
    box_ = {int(base_.left * zoom), int(base_.top * zoom), int(base_.right * zoom), int(base_.bottom * zoom)};
}

void SelectionBox::turn(bool forward, double width, double height, double from, double to, double zoom,
                        const std::function<void()> &andThen) {
    std::lock_guard lock(mutex_);
    if (box_.none()) return;
    const double l = box_.left / from, t = box_.top / from, r = box_.right / from, b = box_.bottom / from;
    // The edges are first converted to frame pixels. For example, with width 640, height 480 and
    // box (10, 20, 110, 70), a forward turn gives (410, 10, 460, 110).
    const double turned[4] = {forward ? height - b : t, forward ? l : width - r, forward ? height - t : b,
                              forward ? r : width - l};
    box_ = {int(turned[0] * to), int(turned[1] * to), int(turned[2] * to), int(turned[3] * to)};
    base_ = divided(box_, zoom);
    // andThen runs with the mutex held, so it must not call any method of this box that locks.
    andThen();
}

void SelectionBox::cancel() {
    {
        std::lock_guard lock(mutex_);
        box_ = TrackerBox{};
    }
    locked_ = false;
}

void SelectionBox::request(const Area &area) {
    std::lock_guard lock(mutex_);
    requested_ = area;
}

SelectionBox::Area SelectionBox::requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

void SelectionBox::paint(HDC dc) const {
    // The box is copied first, so the lock is not held while drawing.
    const TrackerBox shown = box();
    if (shown.none()) return;
    const TrackerBox b = shown.normalised();
    const COLORREF black = 0;
    const RECT border{b.left, b.top, b.right, b.bottom};
    zel_frame_rect(dc, &border, black);
    // Eight h-pixel handles sit inside the border, at the corners and edge midpoints; for box
    // 0..100, midX is (0 + 100 - 4) / 2 = 48.
    const int h = SelectionTracker::handleSize, midX = (b.left + b.right - h) / 2, midY = (b.top + b.bottom - h) / 2;
    const int xs[3] = {b.left, midX, b.right - h}, ys[3] = {b.top, midY, b.bottom - h};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) continue;
            const RECT handle{xs[i], ys[j], xs[i] + h, ys[j] + h};
            zel_fill_rect(dc, &handle, black);
        }
}

}  // namespace zel::capture
