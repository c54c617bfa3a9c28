// The C functions of zel/vfw.h.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/video/CaptureWindow.h"
#include "platform/video/DriverIndex.h"

extern "C" {

// Hands back only the window handle; null when create fails.
HWND zel_cap_create_window(const char *windowName, UINT style, int x, int y, int width, int height, HWND parent,
                           int id) {
    auto window = zel::video::CaptureWindow::create(windowName, style, x, y, width, height, parent, id);
    return window ? window->handle() : nullptr;
}

// Returns 1 on success and 0 when the index has no driver.
int zel_cap_driver_description(int index, char *name, int nameSize, char *version, int versionSize) {
    std::string n, v;
    if (!zel::video::describeDriver(index, n, v)) return 0;
    auto copy = [](const std::string &text, char *out, int size) {
        if (!out || size <= 0) return;
        // Copies at most size - 1 bytes and always ends with a zero, so "USB Camera" in 4 bytes
        // gives "USB"; a null buffer or a size of zero or less is left untouched.
        const size_t k = std::min(text.size(), size_t(size - 1));
        std::memcpy(out, text.data(), k);
        out[k] = 0;
    };
    copy(n, name, nameSize);
    copy(v, version, versionSize);
    return 1;
}

}  // extern "C"
