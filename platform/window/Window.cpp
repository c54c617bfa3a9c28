/*
 * Keeps a window's geometry, frame buffer, update region, erase flag, cursor and destroyed flag
 * behind one lock. The version counter rises on each change of place, size or visibility.
 * Invalidation accumulates into the update region and wakes the owning queue. beginPaint then
 * hands over the region's bounding box and clears the region, while validate removes parts without
 * painting. After markDestroyed, invalidation fails and needsPaint is false.
 */
#include "platform/window/Window.h"

#include <algorithm>
#include <utility>

namespace zel::win {

namespace {
// Negative spans count as zero, so an inverted rectangle gives an empty window rather than a
// negative buffer size.
int width(const RECT &r) { return std::max(0, r.right - r.left); }
int height(const RECT &r) { return std::max(0, r.bottom - r.top); }
}  // namespace

Window::Window(HWND handle, std::shared_ptr<const WindowClass> windowClass, std::string name, UINT style, int id,
               HWND parent, std::shared_ptr<MessageQueue> owner, RECT rect)
    : handle(handle),
      windowClass(std::move(windowClass)),
      name(std::move(name)),
      id(id),
      parent(parent),
      owner(std::move(owner)),
      rect_{rect.left, rect.top, rect.left + width(rect), rect.top + height(rect)},
      visible_((style & WS_VISIBLE) != 0),
      pixels_(static_cast<size_t>(width(rect_)) * height(rect_), toArgb(this->windowClass->background)) {}

RECT Window::rect() {
    std::lock_guard lock(mutex_);
    return rect_;
}

int Window::place(const RECT &requested) {
    const RECT r{requested.left, requested.top, requested.left + width(requested), requested.top + height(requested)};
    std::lock_guard lock(mutex_);
    const int oldW = width(rect_), oldH = height(rect_), newW = width(r), newH = height(r);
    // Example: a move alone gives 1, a resize alone gives 2, and both give 3.
    const int changed = (r.left != rect_.left || r.top != rect_.top ? 1 : 0) | (oldW != newW || oldH != newH ? 2 : 0);
    if (changed & 2) {
        std::vector<uint32_t> next(static_cast<size_t>(newW) * newH, toArgb(windowClass->background));
        // Rows and columns present in both sizes are copied from the top-left. A change from 4x3
        // to 2x5 keeps a 2x3 block and fills the rest with the class background.
        for (int y = 0; y < std::min(oldH, newH); ++y)
            std::copy_n(pixels_.begin() + static_cast<size_t>(y) * oldW, std::min(oldW, newW),
                        next.begin() + static_cast<size_t>(y) * newW);
        pixels_.swap(next);
        // Parts of the update region beyond the new size are dropped.
        update_ = update_.intersected(Region(RECT{0, 0, newW, newH}));
    }
    rect_ = r;
    if (changed) ++version;
    return changed;
}

bool Window::visible() {
    std::lock_guard lock(mutex_);
    return visible_;
}

void Window::setVisible(bool visible) {
    std::lock_guard lock(mutex_);
    if (visible_ != visible) ++version;
    visible_ = visible;
}

bool Window::invalidate(const Region *region, bool erase) {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return false;
        const Region all(RECT{0, 0, width(rect_), height(rect_)});
        const Region added = region ? region->intersected(all) : all;
        if (added.empty()) return true;
        update_ = update_.united(added);
        erase_ = erase_ || erase;
    }
    // The owner is woken only after the window lock is released, so the queue lock and any wake
    // handler never run inside it.
    owner->wake();
    return true;
}

void Window::validate(const RECT *rect) {
    std::lock_guard lock(mutex_);
    update_ = rect ? update_.subtracted(Region(*rect)) : Region();
    // The erase request survives a partial validate and is dropped only when nothing is left to
    // paint.
    if (update_.empty()) erase_ = false;
}

bool Window::needsPaint() {
    std::lock_guard lock(mutex_);
    return !destroyed_ && !update_.empty();
}

RECT Window::updateBox() {
    std::lock_guard lock(mutex_);
    return update_.box();
}

RECT Window::beginPaint(bool &erase) {
    ++paintCount;
    std::lock_guard lock(mutex_);
    const RECT box = update_.box();
    erase = erase_;
    // The region is handed over as its bounding box, which may cover pixels that were not invalid.
    update_ = Region();
    erase_ = false;
    return box;
}

int Window::setCursor(int cursor) {
    std::lock_guard lock(mutex_);
    return std::exchange(cursor_, cursor);
}

int Window::cursor() {
    std::lock_guard lock(mutex_);
    return cursor_;
}

void Window::markDestroyed() {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
    update_ = Region();
}

bool Window::destroyed() {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

}  // namespace zel::win
