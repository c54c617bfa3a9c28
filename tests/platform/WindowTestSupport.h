#pragma once
// Shared by the window-layer tests: a window procedure that records what it receives
// (message, parameters, thread) and can answer through a test-supplied handler.
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "zel/window.h"

namespace zel::win::test {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
};

class Recorder {
public:
    // Answers a message itself when it returns a value; otherwise the default procedure does.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;

    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    std::vector<UINT> messages(HWND window = nullptr) {
        std::vector<UINT> out;
        for (const Received &r : received())
            if (!window || r.window == window) out.push_back(r.message);
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        log_.clear();
    }

    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto *self = message == WM_CREATE ? reinterpret_cast<Recorder *>(lParam)
                                          : reinterpret_cast<Recorder *>(zel_get_window_data(window));
        if (message == WM_CREATE) zel_set_window_data(window, lParam);
        if (self) {
            {
                std::lock_guard lock(self->mutex_);
                self->log_.push_back({window, message, wParam, lParam, std::this_thread::get_id()});
            }
            if (self->handler)
                if (const auto answer = self->handler(window, message, wParam, lParam)) return *answer;
        }
        return zel_def_window_proc(window, message, wParam, lParam);
    }

private:
    std::mutex mutex_;
    std::vector<Received> log_;
};

// Registers a recording class once per process.
inline const char *recordingClass(const char *name, UINT style = CS_DBLCLKS, int cursor = IDC_ARROW,
                                  COLORREF background = RGB(255, 255, 255)) {
    ZELWNDCLASS c{style, &Recorder::procedure, cursor, background, name};
    zel_register_class(&c);
    return name;
}

inline uint32_t argb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// The composed picture of a window, as many pixels as its client area.
inline std::vector<uint32_t> pixelsOf(HWND window) {
    int rect[4] = {};
    zel_client_rect(window, rect);
    std::vector<uint32_t> out(static_cast<size_t>(rect[2]) * rect[3]);
    zel_window_pixels(window, out.data(), rect[2], rect[3]);
    return out;
}

}  // namespace zel::win::test
