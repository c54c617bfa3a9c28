#pragma once
// The process's windows: classes, the parent/child tree, message delivery between
// threads, painting, mouse input from the host, cursors and the composed picture.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"
#include "zel/window.h"
#include "zel/export.h"

namespace zel::win {

class WindowManager {
public:
    static WindowManager &instance();
    // The calling thread's queue, made on first use. When the thread ends its windows are
    // destroyed (without messages) and senders waiting on it get 0.
    static std::shared_ptr<MessageQueue> currentQueue();

    bool registerClass(const WindowClass &windowClass);
    bool classRegistered(const std::string &name);
    // Forgets a class; windows made from it keep their class.
    bool unregisterClass(const std::string &name);

    HWND create(const std::string &className, const std::string &name, UINT style, const RECT &rect, HWND parent,
                int id, void *createParam);
    void destroy(HWND window);
    std::shared_ptr<Window> find(HWND window);
    std::vector<std::shared_ptr<Window>> children(HWND parent);
    HWND foreground();
    void setForeground(HWND window);
    // Moves and sizes from any thread without waiting: WM_MOVE and WM_SIZE are sent when
    // the caller owns the window, posted to the owner otherwise.
    bool place(HWND window, const RECT &rect, bool repaint);
    bool show(HWND window, bool visible);

    LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool getMessage(MSG &message, int timeoutMs);
    LRESULT dispatch(const MSG &message);
    int pump(int timeoutMs);
    void update(HWND window);
    LRESULT defaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HDC beginPaint(HWND window, PAINTSTRUCT &paint);

    HWND mouseEvent(HWND top, UINT message, int x, int y, WPARAM keys);
    HWND setCapture(HWND window);
    HWND capture();
    int setCursor(HWND window, int cursor);
    int currentCursor();
    POINT cursorPos();  // where the last mouse event was, in screen coordinates
    // The screen position of a window's client origin; nullopt for an unknown window.
    std::optional<POINT> screenOrigin(HWND window);
    // Changes of the composed picture: the versions of the window and its descendants.
    unsigned version(HWND window);

    bool compose(HWND window, uint32_t *argb, int width, int height);

private:
    WindowManager();
    LRESULT call(const std::shared_ptr<Window> &window, UINT message, WPARAM wParam, LPARAM lParam);
    void handleSent(MessageQueue &self);
    bool next(MSG &message, int timeoutMs, const std::set<HWND> &painted);
    LRESULT paint(const std::shared_ptr<Window> &window, bool sendIt);
    POINT originLocked(HWND window);
    void subtreeLocked(HWND root, std::vector<std::shared_ptr<Window>> &out);
    void threadEnded(const std::shared_ptr<MessageQueue> &queue);

    std::mutex mutex_;
    std::map<HWND, std::shared_ptr<Window>> windows_;                    // handles grow, so this is creation order
    std::map<std::string, std::shared_ptr<const WindowClass>> classes_;  // by lower-case name
    std::set<HWND> destroying_;
    HWND foreground_ = nullptr;
    HWND capture_ = nullptr;
    int currentCursor_ = 0;
    POINT cursorPos_{0, 0};

    friend struct QueueHolder;
};

// Calls handler, on the thread that brings it, whenever a message or a paint awaits the
// calling thread (null removes it). A host event loop uses it to schedule a pump.
ZEL_PLATFORM_API void setWakeHandler(std::function<void()> handler);

}  // namespace zel::win
