#pragma once
// One window: its class, place in the parent, frame buffer, update region and cursor.
// Geometry, pixels and the update region share one lock, taken for every drawing
// operation, so any thread may move, size, invalidate or draw without the owner.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/MessageQueue.h"
#include "platform/window/Region.h"
#include "platform/window/Stretch.h"
#include "zel/window.h"

namespace zel::win {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cursor = IDC_ARROW;
    COLORREF background = RGB(255, 255, 255);
};

// 0xAARRGGBB of a Win32 colour.
inline uint32_t toArgb(COLORREF c) {
    return 0xFF000000u | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

class Window {
public:
    Window(HWND handle, std::shared_ptr<const WindowClass> windowClass, std::string name, UINT style, int id,
           HWND parent, std::shared_ptr<MessageQueue> owner, RECT rect);

    const HWND handle;
    const std::shared_ptr<const WindowClass> windowClass;
    const std::string name;
    const int id;
    const HWND parent;
    const std::shared_ptr<MessageQueue> owner;
    std::atomic<intptr_t> userData{0};
    std::atomic<unsigned> paintCount{0};  // begin-paint calls, to tell whether a paint validated
    std::atomic<unsigned> version{0};     // counts changes of pixels, place and visibility

    RECT rect();  // in the parent's client coordinates
    // Returns which of position and size changed (bit 0 moved, bit 1 sized). The frame
    // buffer keeps what overlaps; new pixels take the class background.
    int place(const RECT &rect);
    bool visible();
    void setVisible(bool visible);

    // Adds to the update region (null: whole window); false when it is gone.
    bool invalidate(const Region *region, bool erase);
    void validate(const RECT *rect);
    bool needsPaint();
    RECT updateBox();
    // Takes the update region for painting: its box, and whether to erase.
    RECT beginPaint(bool &erase);

    int setCursor(int cursor);  // returns the previous one
    int cursor();

    // Runs f on the frame buffer under the window's lock; false when the window is gone.
    // changes: f may write, which counts as a new version. A template, so that drawing
    // calls made for every frame wrap nothing on the heap.
    template <class F>
    bool withSurface(F &&f, bool changes = true) {
        std::lock_guard lock(mutex_);
        if (destroyed_) return false;
        Surface s{pixels_.data(), std::max(0, rect_.right - rect_.left), std::max(0, rect_.bottom - rect_.top)};
        f(s);
        if (changes) ++version;
        return true;
    }
    // Marks the window gone: drawing and invalidation do nothing from now on.
    void markDestroyed();
    bool destroyed();

private:
    std::mutex mutex_;
    RECT rect_;
    bool visible_;
    std::vector<uint32_t> pixels_;
    Region update_;
    bool erase_ = false;
    int cursor_ = 0;
    bool destroyed_ = false;
};

}  // namespace zel::win
