/*
 * Keeps one process-wide registry of window classes and windows, guarded by a single mutex, and
 * delivers messages between the threads that own those windows. Each thread gets its own
 * MessageQueue on first use, and create binds a new window to the creating thread's queue. send
 * either calls the procedure directly or hands the message to the owner's queue and waits, serving
 * its own incoming sends meanwhile. next takes sent messages, then posted ones, then makes
 * WM_PAINT for windows needing paint, which pump and dispatch consume. Host mouse input is
 * hit-tested down the parent/child tree, and compose flattens the tree's surfaces into one ARGB
 * picture.
 */
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/window/DeviceContext.h"
#include "platform/window/HandleTable.h"

namespace zel::win {

namespace {

// Class names compare case-insensitively: registration, lookup and removal all key on this lowered
// copy, so "ZelWindow" and "zelwindow" name the same class.
std::string lower(std::string s) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Double clicks count as presses here because mouseEvent asks for the cursor before it may turn
// them into plain presses.
bool isPress(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK;
}

// Half-open: right and bottom lie outside, so a rect from left 0 to right 10 holds x 0 through 9.
bool contains(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// Retires the thread's queue when the thread ends.
struct QueueHolder {
    std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    // Runs when the owning thread exits; the queue is retired before the manager drops the
    // thread's windows.
    ~QueueHolder() {
        queue->retire();
        WindowManager::instance().threadEnded(queue);
    }
};

WindowManager &WindowManager::instance() {
    // Never destroyed: threads ending during process exit still find it.
    static WindowManager *manager = new WindowManager;
    return *manager;
}

std::shared_ptr<MessageQueue> WindowManager::currentQueue() {
    // thread_local gives each thread one holder, built on its first call, whose destructor runs at
    // that thread's exit.
    thread_local QueueHolder holder;
    return holder.queue;
}

// Two classes exist before any caller registers one; they differ only in background colour.
WindowManager::WindowManager() {
    registerClass(WindowClass{"ZelWindow", 0, nullptr, IDC_ARROW, RGB(255, 255, 255)});
    registerClass(WindowClass{"#32770", 0, nullptr, IDC_ARROW, RGB(240, 240, 240)});
}

bool WindowManager::registerClass(const WindowClass &windowClass) {
    if (windowClass.name.empty()) return false;
    std::lock_guard lock(mutex_);
    // emplace leaves an existing entry alone, so registering a name again in any letter case
    // returns false and keeps the first definition. The class is copied into a shared const object
    // that windows hold, so it outlives unregisterClass.
    return classes_.emplace(lower(windowClass.name), std::make_shared<const WindowClass>(windowClass)).second;
}

bool WindowManager::unregisterClass(const std::string &name) {
    std::lock_guard lock(mutex_);
    return classes_.erase(lower(name)) != 0;
}

bool WindowManager::classRegistered(const std::string &name) {
    std::lock_guard lock(mutex_);
    return classes_.count(lower(name)) != 0;
}

HWND WindowManager::create(const std::string &className, const std::string &name, UINT style, const RECT &rect,
                           HWND parent, int id, void *createParam) {
    std::shared_ptr<Window> window;
    {
        std::lock_guard lock(mutex_);
        const auto cls = classes_.find(lower(className));
        // Null for an unknown class or for a parent that is not a live window; a null parent makes
        // a top-level window.
        if (cls == classes_.end() || (parent && !windows_.count(parent))) return nullptr;
        const HWND handle = reinterpret_cast<HWND>(nextHandleValue());
        // The window belongs to the creating thread's queue, so sends from other threads go there.
        window = std::make_shared<Window>(handle, cls->second, name, style, id, parent, currentQueue(), rect);
        windows_.emplace(handle, window);
        // Only a visible top-level window becomes foreground on creation.
        if (!parent && (style & WS_VISIBLE)) foreground_ = handle;
    }
    const HWND handle = window->handle;
    // The lock is released first so the procedure can call back into the manager. A result of -1
    // rejects the window, which is already in windows_, so it is torn down through destroy and its
    // procedure still gets WM_DESTROY.
    if (call(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(createParam)) == -1) {
        destroy(handle);
        return nullptr;
    }
    const RECT r = window->rect();
    // For rect {10,20,110,70} this carries width 100 in the low word and height 50 in the high
    // word.
    call(window, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    // Marks the whole window for painting with erase, so the next call to next yields a WM_PAINT
    // for it.
    window->invalidate(nullptr, true);
    return handle;
}

// Caller holds mutex_. Appends root and then recurses into each child in handle order, giving a
// pre-order list where every window precedes its descendants; an unknown root adds nothing.
void WindowManager::subtreeLocked(HWND root, std::vector<std::shared_ptr<Window>> &out) {
    const auto it = windows_.find(root);
    if (it == windows_.end()) return;
    out.push_back(it->second);
    for (const auto &[handle, w] : windows_)
        if (w->parent == root) subtreeLocked(handle, out);
}

void WindowManager::destroy(HWND handle) {
    std::vector<std::shared_ptr<Window>> doomed;
    {
        std::lock_guard lock(mutex_);
        // Marking the whole subtree lets destroy calls made from WM_DESTROY handlers, or on a
        // child of a window already going, return at once.
        if (destroying_.count(handle)) return;
        subtreeLocked(handle, doomed);
        for (const auto &w : doomed) destroying_.insert(w->handle);
    }
    // Parents hear of it before their children, while everything still exists. Windows on
    // the default procedure, which ignores it, are not asked: destroying them from another
    // thread then never waits for their owner.
    for (const auto &w : doomed)
        if (w->windowClass->proc) send(w->handle, WM_DESTROY, 0, 0);
    // Windows leave the map only after every WM_DESTROY has returned, so handlers can still find
    // their parents and children.
    std::lock_guard lock(mutex_);
    for (const auto &w : doomed) {
        windows_.erase(w->handle);
        destroying_.erase(w->handle);
        if (capture_ == w->handle) capture_ = nullptr;
        if (foreground_ == w->handle) foreground_ = nullptr;
        w->markDestroyed();
        w->owner->dropFor(w->handle);
    }
}

// Holds mutex_ throughout and sends nothing, since the ended thread can no longer run procedures.
// Whole subtrees are collected, so children owned by other threads go with their parent.
void WindowManager::threadEnded(const std::shared_ptr<MessageQueue> &queue) {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Window>> doomed;
    for (const auto &[handle, w] : windows_)
        if (w->owner == queue) subtreeLocked(handle, doomed);
    for (const auto &w : doomed) {
        windows_.erase(w->handle);
        if (capture_ == w->handle) capture_ = nullptr;
        if (foreground_ == w->handle) foreground_ = nullptr;
        w->markDestroyed();
    }
}

std::shared_ptr<Window> WindowManager::find(HWND handle) {
    std::lock_guard lock(mutex_);
    const auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Window>> WindowManager::children(HWND parent) {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Window>> out;
    for (const auto &[handle, w] : windows_)
        if (w->parent == parent && parent) out.push_back(w);
    return out;
}

HWND WindowManager::foreground() {
    std::lock_guard lock(mutex_);
    return foreground_;
}

void WindowManager::setForeground(HWND handle) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(handle);
    while (it != windows_.end() && it->second->parent) it = windows_.find(it->second->parent);
    if (it != windows_.end()) foreground_ = it->first;
}

bool WindowManager::place(HWND handle, const RECT &rect, bool repaint) {
    const auto w = find(handle);
    if (!w) return false;
    // The result is a bit mask: 1 when the position changed, 2 when the size changed.
    const int changed = w->place(rect);
    if (repaint) w->invalidate(nullptr, true);
    const RECT r = w->rect();
    const bool own = w->owner == currentQueue();
    const auto notify = [&](UINT message, LPARAM lParam) {
        if (own) call(w, message, 0, lParam);
        else w->owner->post(MSG{handle, message, 0, lParam});
    };
    if (changed & 1) notify(WM_MOVE, MAKELPARAM(r.left, r.top));
    if (changed & 2) notify(WM_SIZE, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    return true;
}

bool WindowManager::show(HWND handle, bool visible) {
    const auto w = find(handle);
    if (!w) return false;
    w->setVisible(visible);
    // Only showing invalidates; hiding leaves the paint state as it is.
    if (visible) w->invalidate(nullptr, true);
    return true;
}

LRESULT WindowManager::call(const std::shared_ptr<Window> &w, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC proc = w->windowClass->proc;
    // A class without a procedure gets defaultProc.
    return proc ? proc(w->handle, message, wParam, lParam) : defaultProc(w->handle, message, wParam, lParam);
}

void WindowManager::handleSent(MessageQueue &self) {
    // Each taken message is answered through complete, with 0 when its window has vanished, so the
    // sender is not left waiting.
    while (const auto sent = self.takeSent()) {
        const auto w = find(sent->message.hwnd);
        const LRESULT result = w ? call(w, sent->message.message, sent->message.wParam, sent->message.lParam) : 0;
        MessageQueue::complete(*sent, result);
    }
}

LRESULT WindowManager::send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto w = find(handle);
    if (!w) return 0;
    const auto self = currentQueue();
    // A send on the owner's own thread is a direct, re-entrant call with no queuing.
    if (w->owner == self) return call(w, message, wParam, lParam);
    auto sent = std::make_shared<SentMessage>();
    sent->message = MSG{handle, message, wParam, lParam};
    sent->sender = self;
    // If the owner's queue refuses the message, 0 comes back without waiting.
    if (!w->owner->pushSent(sent)) return 0;
    // While waiting, take messages sent to this thread, so two threads sending to each
    // other's windows do not block each other.
    while (!self->replied(*sent)) {
        self->waitForReply(*sent);
        handleSent(*self);
    }
    return sent->result;
}

bool WindowManager::post(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto w = find(handle);
    return w && w->owner->post(MSG{handle, message, wParam, lParam});
}

// Order is sent messages, then posted ones, then made-up paints, so input is handled before
// repainting; painted lets pump skip windows already painted in its round.
bool WindowManager::next(MSG &message, int timeoutMs, const std::set<HWND> &painted) {
    const auto self = currentQueue();
    MessageQueue::Deadline deadline;
    // A negative timeout leaves the deadline empty and waits without limit.
    if (timeoutMs >= 0) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        handleSent(*self);
        if (const auto m = self->takePosted()) {
            message = *m;
            return true;
        }
        {
            std::lock_guard lock(mutex_);
            for (const auto &[handle, w] : windows_)
                if (w->owner == self && !painted.count(handle) && w->needsPaint()) {
                    message = MSG{handle, WM_PAINT, 0, 0};
                    return true;
                }
        }
        // Checked only after looking for work, so a timeout of 0 still returns work already
        // waiting.
        if (deadline && std::chrono::steady_clock::now() >= *deadline) return false;
        self->waitForWork(deadline);
    }
}

// With no painted set, repeated calls can yield paints for the same window again.
bool WindowManager::getMessage(MSG &message, int timeoutMs) { return next(message, timeoutMs, {}); }

LRESULT WindowManager::paint(const std::shared_ptr<Window> &w, bool sendIt) {
    // paintCount is compared after the call to learn whether the procedure began painting.
    const unsigned before = w->paintCount;
    // sendIt routes through send, reaching the owner's thread when update is called from another
    // thread.
    const LRESULT result = sendIt ? send(w->handle, WM_PAINT, 0, 0) : call(w, WM_PAINT, 0, 0);
    // A procedure that did not begin painting would be asked again and again.
    if (w->paintCount == before) w->validate(nullptr);
    return result;
}

LRESULT WindowManager::dispatch(const MSG &message) {
    const auto w = find(message.hwnd);
    if (!w) return 0;
    // WM_PAINT goes through paint so an unanswered paint is still validated.
    if (message.message == WM_PAINT) return paint(w, false);
    return call(w, message.message, message.wParam, message.lParam);
}

int WindowManager::pump(int timeoutMs) {
    std::set<HWND> painted;  // each window paints at most once per pump
    MSG message;
    int count = 0;
    // Only the first round waits for timeoutMs; later rounds use 0, so pump blocks at most once.
    // With two posted messages and one window to paint, pump(100) dispatches 3 and returns without
    // waiting again.
    for (int wait = timeoutMs; next(message, wait, painted); wait = 0) {
        if (message.message == WM_PAINT) painted.insert(message.hwnd);
        dispatch(message);
        ++count;
    }
    return count;
}

void WindowManager::update(HWND handle) {
    const auto w = find(handle);
    // Repaints synchronously, waiting for the owner when it is another thread.
    if (w && w->needsPaint()) paint(w, true);
}

HDC WindowManager::beginPaint(HWND handle, PAINTSTRUCT &ps) {
    // Cleared first so an unknown window leaves a zeroed struct with a null context.
    ps = PAINTSTRUCT{};
    const auto w = find(handle);
    if (!w) return nullptr;
    bool erase = false;
    ps.rcPaint = w->beginPaint(erase);
    ps.hdc = DeviceContext::open(w, ps.rcPaint);
    // fErase stays true only when erasing was due and WM_ERASEBKGND returned 0; the default
    // procedure returns 1 after filling.
    ps.fErase = erase && send(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps.hdc), 0) == 0;
    return ps.hdc;
}

LRESULT WindowManager::defaultProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Opens and closes a context without drawing; any erase happens through WM_ERASEBKGND
        // inside beginPaint.
        if (beginPaint(handle, ps)) DeviceContext::close(ps.hdc);
        return 0;
    }
    case WM_ERASEBKGND: {
        const auto dc = DeviceContext::find(reinterpret_cast<HDC>(wParam));
        // Fills the context's clip with the class background; the 1 tells beginPaint the erase was
        // done.
        return dc && dc->fillClip(dc->window()->windowClass->background) ? 1 : 0;
    }
    case WM_SETCURSOR: {
        // A child's parent has the first say; then the class cursor of the window under the mouse.
        const auto w = find(handle);
        if (!w) return 0;
        // Since each parent's defaultProc does the same, the request climbs ancestor by ancestor
        // and any nonzero answer stops it.
        if (w->parent && send(w->parent, WM_SETCURSOR, wParam, lParam)) return 1;
        const auto under = find(reinterpret_cast<HWND>(wParam));
        // wParam names the window under the mouse, which differs from handle once forwarded to a
        // parent; only the client hit-test code sets a cursor.
        if (LOWORD(lParam) != HTCLIENT || !under) return 0;
        setCursor(under->handle, under->windowClass->cursor);
        return 1;
    }
    case WM_CLOSE: destroy(handle); return 0;
    default: return 0;
    }
}

// Caller holds mutex_. Adds each rect's left and top from the window up to its top-level ancestor:
// a child at (5,5) in a top-level window at (100,50) gets (105,55). A missing parent ends the walk
// early.
POINT WindowManager::originLocked(HWND handle) {
    POINT p{0, 0};
    for (auto it = windows_.find(handle); it != windows_.end(); it = windows_.find(it->second->parent)) {
        const RECT r = it->second->rect();
        p.x += r.left;
        p.y += r.top;
        if (!it->second->parent) break;
    }
    return p;
}

HWND WindowManager::mouseEvent(HWND top, UINT message, int x, int y, WPARAM keys) {
    HWND target = nullptr;
    POINT at{x, y};
    bool captured = false;
    {
        std::lock_guard lock(mutex_);
        if (!windows_.count(top)) return nullptr;
        const POINT origin = originLocked(top);
        // x and y are relative to top; the screen position is kept for cursorPos.
        cursorPos_ = POINT{origin.x + x, origin.y + y};
        if (capture_) {
            // Capture translates the point from top's space into the captured window's: x plus
            // top's origin minus the captured origin.
            const POINT from = originLocked(top), to = originLocked(capture_);
            target = capture_;
            at = POINT{x + from.x - to.x, y + from.y - to.y};
            captured = true;
        } else {
            // The deepest visible child under the point; later children lie on top.
            target = top;
            for (bool deeper = true; deeper;) {
                deeper = false;
                // Reverse handle order tries the newest sibling first, matching compose, where
                // later siblings are drawn on top.
                for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
                    const auto &w = it->second;
                    if (w->parent != target || !w->visible()) continue;
                    const RECT r = w->rect();
                    if (!contains(r, at.x, at.y)) continue;
                    target = w->handle;
                    // The point becomes relative to the child just found before searching its
                    // children.
                    at = POINT{at.x - r.left, at.y - r.top};
                    deeper = true;
                    break;
                }
            }
        }
    }
    // Captured input gets no WM_SETCURSOR; the high word carries the mouse message.
    if (!captured && (message == WM_MOUSEMOVE || isPress(message)))
        send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, message));
    const auto w = find(target);
    if (!w) return nullptr;
    // Classes without CS_DBLCLKS get a plain press in place of a double click.
    if (!(w->windowClass->style & CS_DBLCLKS)) {
        if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
        if (message == WM_RBUTTONDBLCLK) message = WM_RBUTTONDOWN;
    }
    // Posted, not sent, so the host thread never waits on the owner.
    post(target, message, keys, MAKELPARAM(at.x, at.y));
    return target;
}

HWND WindowManager::setCapture(HWND handle) {
    std::lock_guard lock(mutex_);
    const HWND previous = capture_;
    // An unknown or null handle clears capture; the previous capture is returned either way.
    capture_ = windows_.count(handle) ? handle : nullptr;
    return previous;
}

HWND WindowManager::capture() {
    std::lock_guard lock(mutex_);
    return capture_;
}

int WindowManager::setCursor(HWND handle, int cursor) {
    const auto w = find(handle);
    if (!w) return 0;
    {
        std::lock_guard lock(mutex_);
        currentCursor_ = cursor;
    }
    return w->setCursor(cursor);
}

int WindowManager::currentCursor() {
    std::lock_guard lock(mutex_);
    return currentCursor_;
}

POINT WindowManager::cursorPos() {
    std::lock_guard lock(mutex_);
    return cursorPos_;
}

std::optional<POINT> WindowManager::screenOrigin(HWND handle) {
    std::lock_guard lock(mutex_);
    if (!windows_.count(handle)) return std::nullopt;
    return originLocked(handle);
}

unsigned WindowManager::version(HWND handle) {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Window>> tree;
    subtreeLocked(handle, tree);
    unsigned sum = 0;
    // Unsigned addition wraps rather than overflowing.
    for (const auto &w : tree) sum += w->version;
    return sum;
}

bool WindowManager::compose(HWND handle, uint32_t *argb, int width, int height) {
    // Rejects a null buffer or a non-positive size without writing.
    if (!argb || width <= 0 || height <= 0) return false;
    struct Layer {
        std::shared_ptr<Window> window;
        POINT origin;  // of the window's client area within the picture
        RECT clip;     // the part of the picture it covers
    };
    std::vector<Layer> layers;
    {
        std::lock_guard lock(mutex_);
        const auto root = windows_.find(handle);
        if (root == windows_.end()) return false;
        const RECT r = root->second->rect();
        // Clips to both the buffer and the root's size, in coordinates where the root's client
        // origin is 0,0.
        const RECT all = intersection(RECT{0, 0, width, height}, RECT{0, 0, r.right - r.left, r.bottom - r.top});
        // Depth first: each window before its children, siblings in creation order, so
        // later siblings cover earlier ones with everything inside them.
        const auto add = [&](auto &self, const std::shared_ptr<Window> &w, POINT origin, RECT clip) -> void {
            layers.push_back({w, origin, clip});
            for (const auto &[h, child] : windows_) {
                if (child->parent != w->handle || !child->visible()) continue;
                const RECT c = child->rect();
                const POINT o{origin.x + c.left, origin.y + c.top};
                // A child's clip is its parent's clip cut by its own rect, so nothing draws
                // outside any ancestor; hidden children are skipped with their whole subtrees.
                self(self, child, o,
                     intersection(clip, RECT{o.x, o.y, o.x + c.right - c.left, o.y + c.bottom - c.top}));
            }
        };
        add(add, root->second, POINT{0, 0}, all);
    }
    // Pixels no window covers stay 0.
    std::fill_n(argb, static_cast<size_t>(width) * height, 0u);
    for (const Layer &layer : layers) {
        if (isEmpty(layer.clip)) continue;
        layer.window->withSurface(
            [&](Surface &s) {
                // Clipped again to the surface's own size, which may be smaller than the window's
                // rect.
                const RECT part = intersection(layer.clip, RECT{layer.origin.x, layer.origin.y,
                                                                layer.origin.x + s.width, layer.origin.y + s.height});
                for (int y = part.top; y < part.bottom; ++y)
                    std::copy_n(
                        s.pixels + static_cast<size_t>(y - layer.origin.y) * s.width + (part.left - layer.origin.x),
                        part.right - part.left, argb + static_cast<size_t>(y) * width + part.left);
            },
            false);
    }
    return true;
}

void setWakeHandler(std::function<void()> handler) {
    // The handler goes on the calling thread's queue.
    WindowManager::currentQueue()->setWakeHandler(std::move(handler));
}

}  // namespace zel::win
