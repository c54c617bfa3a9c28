/*
 * Hit tests and drags a rectangle in client pixels. hitTest classifies a point against the
 * normalised box. begin records the part that was hit, the normalised box and the press point.
 * Each step rebuilds the box from that start plus the total mouse delta, so rounding never builds
 * up across moves. With the lock on, a resize becomes a move, and the start is rebased after every
 * step.
 */
#include "capture/SelectionTracker.h"

#include <algorithm>
#include <cstdlib>

namespace zel::capture {

namespace {

// Keeps the moved edge at least the minimum away from the fixed one, on the side it is.
int keepMinimum(int fixed, int moved) {
    if (std::abs(moved - fixed) >= SelectionTracker::minimumSize) return moved;
    // With fixed edge 100, a moved edge at 104 becomes 108 and one at 95 becomes 92. An edge
    // dragged past the fixed one stays on its new side, inverted.
    return moved >= fixed ? fixed + SelectionTracker::minimumSize : fixed - SelectionTracker::minimumSize;
}

}  // namespace

TrackerBox TrackerBox::normalised() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

SelectionTracker::Hit SelectionTracker::hitTest(const TrackerBox &box, int x, int y) {
    const TrackerBox b = box.normalised();
    // Right and bottom are exclusive. The none box normalises to -1 on every edge, so no point
    // ever hits it.
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return Nothing;
    const bool left = x < b.left + handleSize, right = x >= b.right - handleSize;
    const bool top = y < b.top + handleSize, bottom = y >= b.bottom - handleSize;
    // Corners are tested before edges, so a point in a corner square, where two flags are set,
    // returns the corner.
    if (top && left) return TopLeft;
    if (top && right) return TopRight;
    if (bottom && right) return BottomRight;
    if (bottom && left) return BottomLeft;
    if (top) return Top;
    if (right) return Right;
    if (bottom) return Bottom;
    if (left) return Left;
    return Inside;
}

void SelectionTracker::begin(Hit hit, const TrackerBox &box, int x, int y, bool locked) {
    hit_ = hit;
    // Normalising here lets step treat left and top as the smaller edges.
    start_ = last_ = box.normalised();
    startX_ = x, startY_ = y;
    locked_ = locked;
}

TrackerBox SelectionTracker::step(int x, int y) {
    // The delta is measured from the drag start, not from the previous move.
    const int dx = x - startX_, dy = y - startY_;
    TrackerBox b = start_;
    if (hit_ == Inside) {
        b = {start_.left + dx, start_.top + dy, start_.right + dx, start_.bottom + dy};
    } else if (hit_ != Nothing) {
        const bool moveLeft = hit_ == TopLeft || hit_ == BottomLeft || hit_ == Left;
        const bool moveRight = hit_ == TopRight || hit_ == BottomRight || hit_ == Right;
        const bool moveTop = hit_ == TopLeft || hit_ == TopRight || hit_ == Top;
        const bool moveBottom = hit_ == BottomLeft || hit_ == BottomRight || hit_ == Bottom;
        // Each edge is kept the minimum away from the opposite edge's starting position.
        if (moveLeft) b.left = keepMinimum(b.right, start_.left + dx);
        if (moveRight) b.right = keepMinimum(b.left, start_.right + dx);
        if (moveTop) b.top = keepMinimum(b.bottom, start_.top + dy);
        if (moveBottom) b.bottom = keepMinimum(b.top, start_.bottom + dy);
    }
    if (locked_ && hit_ != Inside) {
        // The box keeps its size: a moved edge carries the opposite one along.
        TrackerBox locked = b;
        // The top wins over the bottom, and the left over the right. For example, last_ (10, 10,
        // 50, 50) with the bottom dragged to 55 gives (10, 15, 50, 55).
        if (b.top != last_.top) locked.bottom = last_.bottom + (b.top - last_.top);
        else if (b.bottom != last_.bottom) locked.top = last_.top + (b.bottom - last_.bottom);
        if (b.left != last_.left) locked.right = last_.right + (b.left - last_.left);
        else if (b.right != last_.right) locked.left = last_.left + (b.right - last_.right);
        b = locked;
        // The next step starts from here, as the drag continues from the moved box.
        start_ = b;
        // Without rebasing, the next total delta would be added onto an edge that has already been
        // moved.
        startX_ = x, startY_ = y;
    }
    last_ = b;
    return b;
}

}  // namespace zel::capture
